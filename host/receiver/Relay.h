// The host's one import target: takes the plug-in's calls (and its converters') on the plug-in's
// thread, notes each down in a few bytes, and replays them in the same order on the call sinks
// (the builder of entries, the trace) on a thread of its own, so the reports are written while
// the plug-in reads. The plug-in waits only when the replay falls a fixed number of batches
// behind.
#pragma once

#include "converters/HostConverters.h"
#include "model/CallSink.h"
#include "receiver/BatchQueue.h"

#include "Plugin/ImportTarget.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mv72::host {

class EntryBuilder;

class Relay final : public Plugin::IImportTarget,
                    public Plugin::IImportTargetExtension,
                    private ConversionWatcher {
public:
    enum class Threading {
        Own,    // replays on a thread of its own
        Inline, // replays each call as it is made, on the plug-in's thread (tests, and where no
                // thread can be started)
    };
    // Replays on the sinks in their order; inline when no thread can be started. Without
    // `conversionTexts` the sinks hear of a conversion without the text it read.
    explicit Relay(std::vector<CallSink*> sinks, Threading threading = Threading::Own,
                   bool conversionTexts = true);
    // Finishes, if Finish did not.
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // Hands over the last calls and returns once the sinks have heard every one; rethrows what
    // a sink threw meanwhile (after which they heard nothing more).
    void Finish();

    Plugin::IConverterFactory* GetConverterFactory() override;
    void BeginFile(const wchar_t* path) override;
    void SetCurrentLine(int line) override;
    void ReportError(const wchar_t* message) override;
    void SetProgress(float percent) override;
    Plugin::IImportTargetExtension* GetExtension(int kind) override;
    void SelectPoint(const wchar_t* name) override;
    void SetX(double value) override { Value(Field::X, value); }
    void SetY(double value) override { Value(Field::Y, value); }
    void SetZ(double value) override { Value(Field::Z, value); }
    void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) override;
    void SetAzimuth(double value) override { Value(Field::Azimuth, value); }
    void SetPointCode(const wchar_t* code) override { Text(Field::Code, code); }
    void BeginStation(const wchar_t* name) override;
    void SetDate(const wchar_t* date) override { Text(Field::Date, date); }
    void SetInstrumentHeight(double value) override { Value(Field::InstrumentHeight, value); }
    void BeginObservation(const wchar_t* name) override;
    void SetVerticalAngle(double value) override { Value(Field::VerticalAngle, value); }
    void SetHorizontalAngle(double value) override { Value(Field::HorizontalAngle, value); }
    void SetTargetHeight(double value) override { Value(Field::TargetHeight, value); }
    void SetSlopeDistance(double value) override { Value(Field::SlopeDistance, value); }
    void SetHeightDifference(double value) override { Value(Field::HeightDifference, value); }
    void SetHorizontalDistance(double value) override { Value(Field::HorizontalDistance, value); }
    void SetNote(const wchar_t* note) override { Text(Field::Note, note); }

private:
    enum class Op : std::uint8_t;
    // Calls written one after another, each as its operation and then its arguments.
    struct Batch {
        // Not cleared when made: every byte the replay reads was written first.
        std::unique_ptr<char[]> bytes;
        std::size_t room = 0;
        std::size_t used = 0;
    };

    // Room for `bytes` more at m_at.
    char* Room(std::size_t bytes) {
        return std::size_t(m_end - m_at) >= bytes ? m_at : Grow(bytes);
    }
    char* Grow(std::size_t bytes);
    template <class T> void Add(T value) {
        std::memcpy(Room(sizeof value), &value, sizeof value);
        m_at += sizeof value;
    }
    // Several at once, after one look at the room.
    template <class... T> void AddAll(T... values) {
        char* at = Room((sizeof values + ...));
        ((std::memcpy(at, &values, sizeof values), at += sizeof values), ...);
        m_at = at;
    }
    // A call's fixed part and then a text that ends at its first NUL (or null), or one whose
    // length is known, after one look at the room.
    template <class... T> void AddWithText(const wchar_t* text, T... values);
    template <class... T> void AddWithText(std::wstring_view text, T... values);
    void Value(Field field, double value);
    void Text(Field field, const wchar_t* text);
    void Converted(bool angle, int unit, std::wstring_view text, double value) override;
    void Refused(bool angle, int unit, std::wstring_view text) override;
    void ConverterRequested(bool angle, int unit, bool given) override;
    // Hands the batch being filled to the replay once it is large enough (or always).
    void HandOver(bool always);
    // After each call.
    void Sent();
    void Replay(const Batch& batch);
    template <class Each> void ReplayOn(const Batch& batch, Each each);
    // Replays a batch, or keeps what the target threw instead.
    void ReplayGuarded(const Batch& batch);
    void Run();

    std::vector<CallSink*> m_sinks;
    bool m_conversionTexts;
    BatchQueue<Batch> m_queue;
    std::unique_ptr<Batch> m_filling;
    bool m_inline;
    EntryBuilder* m_builder; // the first sink, when it is the builder of entries
    char* m_at = nullptr;    // where the next byte goes in m_filling
    char* m_end = nullptr;
    std::exception_ptr m_failure; // written by the replay thread, read after joining it
    bool m_finished = false;
    bool m_replayEach = false; // inline and not finished: each call is replayed as it is made
    std::thread m_thread;      // none when inline
};

} // namespace mv72::host
