#include "receiver/Relay.h"

#include "system/CacheLines.h"
#include "receiver/ShortCopy.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace mv72::host {

enum class TargetRelay::Op : std::uint8_t {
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
    Refused,
};

namespace {

// The bytes of a batch: once this many are written, the batch goes at the next line. Few
// hand-overs keep the threads from waiting on each other; few bytes per call keep the memory
// the two threads pass between them small.
constexpr std::size_t kBatchBytes = 2 * 1024 * 1024;
constexpr std::size_t kBatchesInFlight = 4;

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

    // The next text, in the batch; null for a null pointer.
    const wchar_t* Text() { return TextView().data(); }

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

TargetRelay::TargetRelay(HostImportTarget& target, Threading threading)
    : m_target(target), m_queue(kBatchesInFlight), m_filling(m_queue.Empty()) {
    Grow(0);
    if (threading == Threading::Own) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // Without a thread to spare the calls are replayed all the same, only later.
        }
    }
}

TargetRelay::~TargetRelay() {
    if (!m_finished) {
        try {
            Finish();
        } catch (...) {
            // Finish was the place to hear of it.
        }
    }
}

void TargetRelay::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    HandOver(true);
    m_queue.Close();
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

char* TargetRelay::Grow(std::size_t bytes) {
    Batch& batch = *m_filling;
    const std::size_t used = batch.bytes ? std::size_t(m_at - batch.bytes.get()) : 0;
    if (!batch.bytes || batch.room < used + bytes) {
        const std::size_t room = std::max(used + bytes, kBatchBytes + kBatchBytes / 4);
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

void TargetRelay::AddText(const wchar_t* text) {
    if (!text) {
        Add(kNull);
        return;
    }
    AddText(std::wstring_view(text));
}

void TargetRelay::AddText(std::wstring_view text) {
    const auto length = std::uint32_t(text.size());
    char* at = Room(TextRoom(text.size()));
    std::memcpy(at, &length, sizeof length);
    at = AlignForText(at + sizeof length);
    CopyBytes(at, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    at += text.size() * sizeof(wchar_t);
    std::memset(at, 0, sizeof(wchar_t));
    m_at = at + sizeof(wchar_t);
}

void TargetRelay::HandOver(bool always) {
    std::size_t used = std::size_t(m_at - m_filling->bytes.get());
    if (!always && used < kBatchBytes)
        return;
    m_filling->used = used;
    if (!m_thread.joinable()) {
        ReplayGuarded(*m_filling);
        m_at = m_filling->bytes.get();
        return;
    }
    m_queue.PushFull(std::move(m_filling));
    m_filling = m_queue.Empty();
    m_at = m_end = m_filling->bytes.get();
    Grow(0);
}

void TargetRelay::Run() {
    while (std::unique_ptr<Batch> batch = m_queue.PopFull()) {
        ReplayGuarded(*batch);
        // The plug-in's thread writes this batch next; it takes the lines faster from memory.
        DropFromCaches(batch->bytes.get(), batch->used);
        batch->used = 0;
        m_queue.PushEmpty(std::move(batch));
    }
}

void TargetRelay::ReplayGuarded(const Batch& batch) {
    if (m_failure)
        return;
    try {
        Replay(batch);
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void TargetRelay::Replay(const Batch& batch) {
    HostImportTarget& target = m_target;
    Reader in(batch.bytes.get(), batch.used);
    while (in.More()) {
        switch (in.Get<Op>()) {
        case Op::BeginFile:
            target.BeginFile(in.Text());
            break;
        case Op::SetCurrentLine:
            target.SetCurrentLine(in.Get<int>());
            break;
        case Op::ReportError:
            target.ReportError(in.Text());
            break;
        case Op::SetProgress:
            target.SetProgress(in.Get<float>());
            break;
        case Op::GetExtension:
            target.GetExtension(in.Get<int>());
            break;
        case Op::SelectPoint:
            target.SelectPoint(in.Text());
            break;
        case Op::Value: {
            const auto field = in.Get<Field>();
            target.SetValue(field, in.Get<double>());
            break;
        }
        case Op::Text: {
            const auto field = in.Get<Field>();
            target.SetText(field, in.TextView());
            break;
        }
        case Op::AddAzimuth: {
            const wchar_t* point = in.Text();
            target.AddAzimuth(point, in.Text());
            break;
        }
        case Op::BeginStation:
            target.Begin(in.TextView(), EntryKind::Station);
            break;
        case Op::BeginObservation:
            target.Begin(in.TextView(), EntryKind::Observation);
            break;
        case Op::GetConverterFactory:
            target.FactoryRequested();
            break;
        case Op::ConverterRequested: {
            const auto flags = in.Get<std::uint8_t>();
            target.ConverterRequested(flags & kAngle, in.Get<int>(), flags & kGiven);
            break;
        }
        case Op::Converted: {
            const auto flags = in.Get<std::uint8_t>();
            const auto unit = in.Get<int>();
            const auto value = in.Get<double>();
            target.Converted(flags & kAngle, unit, in.TextView(), value);
            break;
        }
        case Op::Refused: {
            const auto flags = in.Get<std::uint8_t>();
            const auto unit = in.Get<int>();
            target.Refused(flags & kAngle, unit, in.TextView());
            break;
        }
        }
    }
}

Plugin::IConverterFactory* TargetRelay::GetConverterFactory() {
    Add(Op::GetConverterFactory);
    return NewConverterFactory(this);
}

void TargetRelay::Converted(bool angle, int unit, std::wstring_view text, double value) {
    Add(Op::Converted);
    Add(std::uint8_t(angle ? kAngle : 0));
    Add(unit);
    Add(value);
    AddText(text);
}

void TargetRelay::Refused(bool angle, int unit, std::wstring_view text) {
    Add(Op::Refused);
    Add(std::uint8_t(angle ? kAngle : 0));
    Add(unit);
    AddText(text);
}

void TargetRelay::ConverterRequested(bool angle, int unit, bool given) {
    Add(Op::ConverterRequested);
    Add(std::uint8_t((angle ? kAngle : 0) | (given ? kGiven : 0)));
    Add(unit);
}

void TargetRelay::BeginFile(const wchar_t* path) {
    HandOver(false);
    Add(Op::BeginFile);
    AddText(path);
}

// Batches are handed over as lines begin, so none holds more than one line beyond its size.
void TargetRelay::SetCurrentLine(int line) {
    HandOver(false);
    Add(Op::SetCurrentLine);
    Add(line);
}

void TargetRelay::ReportError(const wchar_t* message) {
    Add(Op::ReportError);
    AddText(message);
}

void TargetRelay::SetProgress(float percent) {
    Add(Op::SetProgress);
    Add(percent);
}

Plugin::IImportTargetExtension* TargetRelay::GetExtension(int kind) {
    Add(Op::GetExtension);
    Add(kind);
    return kind == 1 ? this : nullptr;
}

void TargetRelay::SelectPoint(const wchar_t* name) {
    Add(Op::SelectPoint);
    AddText(name);
}

void TargetRelay::AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) {
    Add(Op::AddAzimuth);
    AddText(point);
    AddText(azimuthPoint);
}

void TargetRelay::BeginStation(const wchar_t* name) {
    Add(Op::BeginStation);
    AddText(name);
}

void TargetRelay::BeginObservation(const wchar_t* name) {
    Add(Op::BeginObservation);
    AddText(name);
}

void TargetRelay::Value(Field field, double value) {
    Add(Op::Value);
    Add(field);
    Add(value);
}

void TargetRelay::Text(Field field, const wchar_t* text) {
    Add(Op::Text);
    Add(field);
    AddText(text);
}

} // namespace mv72::host
