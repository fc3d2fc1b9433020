#include "receiver/Relay.h"

#include "receiver/EntryBuilder.h"
#include "system/CacheLines.h"

#include <utility>
#include "system/ShortCopy.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace mv72::host {

enum class Relay::Op : std::uint8_t {
    BeginFile,
    SetCurrentLine,
    ReportError,
    SetProgress,
    GetExtension,
    SelectPoint,
    Value,
    Text,
    AddAzimuth,
    BeginStation,
    BeginObservation,
    GetConverterFactory,
    ConverterRequested,
    Converted,
    ConvertedValue, // Converted without its text
    Refused,
};

namespace {

// The bytes of a batch: once this many are written, the batch goes at the next line. Few
// hand-overs keep the threads from waiting on each other; few bytes per call keep the memory
// the two threads pass between them small.
constexpr std::size_t kBatchBytes = 2 * 1024 * 1024;
constexpr std::size_t kBatchesInFlight = 4;
// Inline, a batch holds one call at a time: it starts small and grows only for a long text.
constexpr std::size_t kInlineBatchBytes = 4096;

// A text is its length (kNull for a null pointer) and then, at the next multiple of a
// character's size, its characters and a NUL: the replay hands the target a pointer into the
// batch, with nothing to copy or convert on either side.
constexpr std::uint32_t kNull = UINT32_MAX;

template <class Byte> Byte* AlignForText(Byte* at) {
    const auto misplaced = reinterpret_cast<std::uintptr_t>(at) % alignof(wchar_t);
    return misplaced ? at + (alignof(wchar_t) - misplaced) : at;
}

// The bytes a text of `length` characters may take after the op that carries it.
constexpr std::size_t TextRoom(std::size_t length) {
    return sizeof(std::uint32_t) + alignof(wchar_t) + (length + 1) * sizeof(wchar_t);
}

// What a converter's call says besides its unit.
constexpr std::uint8_t kAngle = 1, kGiven = 2;

// Reads a batch back in the order it was written.
class Reader {
public:
    Reader(const char* bytes, std::size_t size) : m_at(bytes), m_end(bytes + size) {}

    bool More() const { return m_at != m_end; }

    template <class T> T Get() {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

    std::wstring_view TextView() {
        const auto length = Get<std::uint32_t>();
        if (length == kNull)
            return {};
        const auto* text = reinterpret_cast<const wchar_t*>(AlignForText(m_at));
        m_at = reinterpret_cast<const char*>(text + length + 1);
        return {text, length};
    }

private:
    const char* m_at;
    const char* m_end;
};

} // namespace

Relay::Relay(std::vector<CallSink*> sinks, Threading threading, bool conversionTexts)
    : m_sinks(std::move(sinks)), m_conversionTexts(conversionTexts), m_queue(kBatchesInFlight),
      m_filling(m_queue.Empty()), m_inline(threading == Threading::Inline),
      m_builder(m_sinks.empty() ? nullptr : dynamic_cast<EntryBuilder*>(m_sinks.front())) {
    if (!m_inline) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a thread to spare the calls are replayed all the same, on this one.
            m_inline = true;
        }
    }
    m_replayEach = m_inline;
    Grow(0);
}

Relay::~Relay() {
    if (!m_finished) {
        try {
            Finish();
        } catch (...) {
            // Finish was the place to hear of it.
        }
    }
}

void Relay::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_replayEach = false;
    HandOver(true);
    m_queue.Close();
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

char* Relay::Grow(std::size_t bytes) {
    Batch& batch = *m_filling;
    const std::size_t used = batch.bytes ? std::size_t(m_at - batch.bytes.get()) : 0;
    if (!batch.bytes || batch.room < used + bytes) {
        const std::size_t room =
            std::max(used + bytes, m_inline ? kInlineBatchBytes : kBatchBytes + kBatchBytes / 4);
        std::unique_ptr<char[]> grown(new char[room]);
        if (used)
            std::memcpy(grown.get(), batch.bytes.get(), used);
        batch.bytes = std::move(grown);
        batch.room = room;
    }
    m_at = batch.bytes.get() + used;
    m_end = batch.bytes.get() + batch.room;
    return m_at;
}

// Measured by the C library, which looks at many characters at once, then copied in one move.
template <class... T> void Relay::AddWithText(const wchar_t* text, T... values) {
    if (text)
        AddWithText(std::wstring_view(text), values...);
    else
        AddAll(values..., kNull);
}

template <class... T> void Relay::AddWithText(std::wstring_view text, T... values) {
    char* at = Room((std::size_t(0) + ... + sizeof values) + TextRoom(text.size()));
    ((std::memcpy(at, &values, sizeof values), at += sizeof values), ...);
    const auto length = std::uint32_t(text.size());
    std::memcpy(at, &length, sizeof length);
    at = AlignForText(at + sizeof length);
    system::CopyBytes(at, reinterpret_cast<const char*>(text.data()),
                      text.size() * sizeof(wchar_t));
    at += text.size() * sizeof(wchar_t);
    std::memset(at, 0, sizeof(wchar_t));
    m_at = at + sizeof(wchar_t);
}

// Inline, each call is replayed as soon as it is noted down.
void Relay::Sent() {
    if (m_replayEach)
        HandOver(true);
}

void Relay::HandOver(bool always) {
    std::size_t used = std::size_t(m_at - m_filling->bytes.get());
    if (!always && used < kBatchBytes)
        return;
    m_filling->used = used;
    if (m_inline) {
        ReplayGuarded(*m_filling);
        m_at = m_filling->bytes.get();
        return;
    }
    m_queue.PushFull(std::move(m_filling));
    m_filling = m_queue.Empty();
    m_at = m_end = m_filling->bytes.get();
    Grow(0);
}

void Relay::Run() {
    while (std::unique_ptr<Batch> batch = m_queue.PopFull()) {
        ReplayGuarded(*batch);
        // The plug-in's thread writes this batch next; it takes the lines faster from memory.
        system::DropFromCaches(batch->bytes.get(), batch->used);
        batch->used = 0;
        m_queue.PushEmpty(std::move(batch));
    }
}

void Relay::ReplayGuarded(const Batch& batch) {
    if (m_failure)
        return;
    try {
        Replay(batch);
    } catch (...) {
        m_failure = std::current_exception();
    }
}

// Every run's first sink is the builder of entries, and --trace adds a second: their calls go to
// them without a loop around each, and to the builder without looking up its functions.
void Relay::Replay(const Batch& batch) {
    if (m_builder && m_sinks.size() == 1) {
        EntryBuilder& builder = *m_builder;
        ReplayOn(batch, [&builder](auto&& call) { call(builder); });
    } else if (m_builder && m_sinks.size() == 2) {
        EntryBuilder& builder = *m_builder;
        CallSink& second = *m_sinks[1];
        ReplayOn(batch, [&builder, &second](auto&& call) {
            call(builder);
            call(second);
        });
    } else {
        ReplayOn(batch, [this](auto&& call) {
            for (CallSink* sink : m_sinks)
                call(*sink);
        });
    }
}

// Each call goes to every sink through `each`.
template <class Each> void Relay::ReplayOn(const Batch& batch, Each each) {
    Reader in(batch.bytes.get(), batch.used);
    while (in.More()) {
        switch (in.Get<Op>()) {
        case Op::BeginFile: {
            const std::wstring_view path = in.TextView();
            each([&](auto& sink) { sink.BeginFile(path); });
            break;
        }
        case Op::SetCurrentLine: {
            const int line = in.Get<int>();
            each([&](auto& sink) { sink.SetCurrentLine(line); });
            break;
        }
        case Op::ReportError: {
            const std::wstring_view message = in.TextView();
            each([&](auto& sink) { sink.ReportError(message); });
            break;
        }
        case Op::SetProgress: {
            const float percent = in.Get<float>();
            each([&](auto& sink) { sink.SetProgress(percent); });
            break;
        }
        case Op::GetExtension: {
            const int kind = in.Get<int>();
            each([&](auto& sink) { sink.GetExtension(kind); });
            break;
        }
        case Op::SelectPoint: {
            const std::wstring_view name = in.TextView();
            each([&](auto& sink) { sink.SelectPoint(name); });
            break;
        }
        case Op::Value: {
            const auto field = in.Get<Field>();
            const double value = in.Get<double>();
            each([&](auto& sink) { sink.SetValue(field, value); });
            break;
        }
        case Op::Text: {
            const auto field = in.Get<Field>();
            const std::wstring_view text = in.TextView();
            each([&](auto& sink) { sink.SetText(field, text); });
            break;
        }
        case Op::AddAzimuth: {
            const std::wstring_view point = in.TextView();
            const std::wstring_view azimuthPoint = in.TextView();
            each([&](auto& sink) { sink.AddAzimuth(point, azimuthPoint); });
            break;
        }
        case Op::BeginStation: {
            const std::wstring_view name = in.TextView();
            each([&](auto& sink) { sink.Begin(EntryKind::Station, name); });
            break;
        }
        case Op::BeginObservation: {
            const std::wstring_view name = in.TextView();
            each([&](auto& sink) { sink.Begin(EntryKind::Observation, name); });
            break;
        }
        case Op::GetConverterFactory:
            each([&](auto& sink) { sink.FactoryRequested(); });
            break;
        case Op::ConverterRequested: {
            const auto flags = in.Get<std::uint8_t>();
            const int unit = in.Get<int>();
            each(
                [&](auto& sink) { sink.ConverterRequested(flags & kAngle, unit, flags & kGiven); });
            break;
        }
        case Op::Converted: {
            const auto flags = in.Get<std::uint8_t>();
            const auto unit = in.Get<int>();
            const auto value = in.Get<double>();
            const std::wstring_view text = in.TextView();
            each([&](auto& sink) { sink.Converted(flags & kAngle, unit, text, value); });
            break;
        }
        case Op::ConvertedValue: {
            const auto flags = in.Get<std::uint8_t>();
            const auto unit = in.Get<int>();
            const auto value = in.Get<double>();
            each([&](auto& sink) { sink.Converted(flags & kAngle, unit, {}, value); });
            break;
        }
        case Op::Refused: {
            const auto flags = in.Get<std::uint8_t>();
            const auto unit = in.Get<int>();
            const std::wstring_view text = in.TextView();
            each([&](auto& sink) { sink.Refused(flags & kAngle, unit, text); });
            break;
        }
        }
    }
}

Plugin::IConverterFactory* Relay::GetConverterFactory() {
    Add(Op::GetConverterFactory);
    Sent();
    return NewConverterFactory(this);
}

void Relay::Converted(bool angle, int unit, std::wstring_view text, double value) {
    if (!m_conversionTexts) {
        AddAll(Op::ConvertedValue, std::uint8_t(angle ? kAngle : 0), unit, value);
        Sent();
        return;
    }
    AddWithText(text, Op::Converted, std::uint8_t(angle ? kAngle : 0), unit, value);
    Sent();
}

void Relay::Refused(bool angle, int unit, std::wstring_view text) {
    AddWithText(text, Op::Refused, std::uint8_t(angle ? kAngle : 0), unit);
    Sent();
}

void Relay::ConverterRequested(bool angle, int unit, bool given) {
    AddAll(Op::ConverterRequested, std::uint8_t((angle ? kAngle : 0) | (given ? kGiven : 0)), unit);
    Sent();
}

void Relay::BeginFile(const wchar_t* path) {
    HandOver(false);
    AddWithText(path, Op::BeginFile);
    Sent();
}

// Batches are handed over as lines begin, so none holds more than one line beyond its size.
void Relay::SetCurrentLine(int line) {
    HandOver(false);
    AddAll(Op::SetCurrentLine, line);
    Sent();
}

void Relay::ReportError(const wchar_t* message) {
    AddWithText(message, Op::ReportError);
    Sent();
}

void Relay::SetProgress(float percent) {
    AddAll(Op::SetProgress, percent);
    Sent();
}

Plugin::IImportTargetExtension* Relay::GetExtension(int kind) {
    AddAll(Op::GetExtension, kind);
    Sent();
    return kind == 1 ? this : nullptr;
}

void Relay::SelectPoint(const wchar_t* name) {
    AddWithText(name, Op::SelectPoint);
    Sent();
}

void Relay::AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) {
    AddWithText(point, Op::AddAzimuth);
    AddWithText(azimuthPoint);
    Sent();
}

void Relay::BeginStation(const wchar_t* name) {
    AddWithText(name, Op::BeginStation);
    Sent();
}

void Relay::BeginObservation(const wchar_t* name) {
    AddWithText(name, Op::BeginObservation);
    Sent();
}

void Relay::Value(Field field, double value) {
    AddAll(Op::Value, field, value);
    Sent();
}

void Relay::Text(Field field, const wchar_t* text) {
    AddWithText(text, Op::Text, field);
    Sent();
}

} // namespace mv72::host
