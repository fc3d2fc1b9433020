// --trace: every call the plug-in makes on the host's target, as it was made.
#include "HostTarget.h"
#include "ReportOutput.h"
#include "trace/TraceReport.h"

#include "Plugin/RefPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace mv72::host {
namespace {

// The calls go through the host's relay with a TraceReport attached, and the text collected by
// ReportOutput must be one line per call, in the order made.
TEST(Trace, EveryCallAsWritten) {
    // 150 copies of one non-ASCII letter, so the note is long; the trace writes each letter in its
    // two-byte UTF-8 form, built in the loop after the report.
    const std::wstring note(150, L'\u0416');
    const std::string trace = ReportOutput([&](Output& out) {
        TraceReport calls(out);
        HostTarget host({}, {&calls});
        Plugin::IImportTarget& target = host.relay;
        target.SetX(1); // before the first file: not traced
        target.BeginFile(L"b.txt");
        target.SetCurrentLine(0);
        target.BeginStation(L"S");
        target.SetInstrumentHeight(1.52);
        // Each value as it is, however alike the one before.
        target.SetX(0.0);
        // Expected as SetY(-0): the trace keeps the sign of negative zero.
        target.SetY(-0.0);
        target.SetZ(0.0);
        auto factory =
            Plugin::RefPtr<Plugin::IConverterFactory>::Adopt(target.GetConverterFactory());
        double value = 0;
        // Convert writes 1.25 into value, and the trace shows that result after "->".
        Plugin::RefPtr<Plugin::IAngleConverter>::Adopt(factory->GetAngleConverter(1))
            ->Convert(L"1.25", value);
        // A converter kind the factory does not give comes back null, which the trace writes as
        // "-> null".
        EXPECT_EQ(factory->GetAngleConverter(2), nullptr);
        target.SetHorizontalAngle(value);
        target.SetVerticalAngle(1.5);
        target.AddAzimuth(L"S", L"S_az");
        target.SetDate(L"20240614");
        // 100/3 held as a float is traced as 33.333332, the shortest text that reads back as that
        // float.
        target.SetProgress(100.0f / 3);
        EXPECT_EQ(target.GetExtension(1),
                  static_cast<Plugin::IImportTargetExtension*>(&host.relay));
        // More text waiting than the calls have needed so far.
        target.GetExtension(1)->SetNote(note.c_str());
        // Closing the host and the trace adds no line of its own to the expected text.
        host.Finish(false);
        calls.End();
    });
    std::string shownNote;
    for (int i = 0; i < 150; ++i)
        shownNote += "\xD0\x96";
    EXPECT_EQ(trace, "BeginFile(\"b.txt\")\nSetCurrentLine(0)\nBeginStation(\"S\")\n"
                     "SetInstrumentHeight(1.52)\nSetX(0)\nSetY(-0)\nSetZ(0)\n"
                     "GetConverterFactory()\nGetAngleConverter(1)\n"
                     "AngleConverter(1).Convert(\"1.25\") -> 1.25\n"
                     "GetAngleConverter(2) -> null\nSetHorizontalAngle(1.25)\n"
                     "SetVerticalAngle(1.5)\nAddAzimuth(\"S\", \"S_az\")\n"
                     "SetDate(\"20240614\")\nSetProgress(33.333332)\nGetExtension(1)\n"
                     "GetExtension(1)\nSetNote(\"" +
                         shownNote + "\")\n");
}

} // namespace
} // namespace mv72::host
