// The settings list as a host's property list sees it.
#include "Host.h"
#include "kit/Text.h"

#include "Plugin/Bstr.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace mv72::test {
namespace {

using Calls = std::vector<std::string>;

// "расcтояние" with the Latin c that text 109 has always had.
const std::string kMode1 = "Вертикальный угол, наклонное рас"
                           "c"
                           "тояние";
const std::string kMode0 = "Превышение и горизонтальное проложение";
// This is how RecordingView records ShowMessage: the message, then the caption.
const std::string kRangeMessage =
    "ShowMessage(Позиция должна быть числом в интервале от 1 до 39, Ошибка)";

// Records each call as one line of text, so a test compares whole call sequences. text and
// comboValue are the answers the view gives back.
class RecordingView final : public Plugin::IPropertyListView {
public:
    Calls calls;
    std::optional<std::wstring> text = std::wstring(L"22"); // nullopt: hands out a null BSTR
    int comboValue = 0;
    int keepItem = -1; // index of a drop-down item to keep with a reference of our own
    Plugin::IComboItem* kept = nullptr;
    bool throwOnComboValue = false;

    void AddCategory(const wchar_t* caption) override {
        calls.push_back("AddCategory(" + Utf8(caption) + ")");
    }
    void AddTextProperty(int id, bool flag, const wchar_t* label, const wchar_t* value) override {
        calls.push_back("AddTextProperty(" + std::to_string(id) + ", " + (flag ? "true" : "false") +
                        ", " + Utf8(label) + ", " + Utf8(value) + ")");
    }
    // Each item's text is freed at the end of its loop step. Only the item at keepItem gets an
    // extra reference, which the test must release.
    bool AddComboProperty(int id, bool flag, const wchar_t* label,
                          Plugin::IEnumerator<Plugin::IComboItem*>* entries,
                          int selected) override {
        std::string items;
        int index = 0;
        for (; entries->HasCurrent(); entries->MoveNext(), ++index) {
            Plugin::IComboItem* item = entries->GetCurrent();
            const Plugin::UniqueBstr itemText(item->GetText());
            items += "[" + std::to_string(item->GetValue()) + " " +
                     Utf8(Plugin::ToWString(itemText)) + "]";
            if (index == keepItem) {
                item->AddRef();
                kept = item;
            }
        }
        calls.push_back("AddComboProperty(" + std::to_string(id) + ", " +
                        (flag ? "true" : "false") + ", " + Utf8(label) + ", " + items + ", " +
                        std::to_string(selected) + ")");
        return true;
    }
    // Reserved slots record their calls too, so any unexpected call shows up in the log.
    void Reserved3() override { calls.push_back("Reserved3"); }
    void GetPropertyText(int id, BSTR* out) override {
        calls.push_back("GetPropertyText(" + std::to_string(id) + ")");
        // The plug-in must pass a null pointer in. The view then hands out a fresh string, or null
        // when text is nullopt.
        EXPECT_EQ(*out, nullptr);
        *out = text ? ::SysAllocStringLen(text->data(), unsigned(text->size())) : nullptr;
    }
    void Reserved5() override { calls.push_back("Reserved5"); }
    void GetComboValue(int id, int* value) override {
        calls.push_back("GetComboValue(" + std::to_string(id) + ")");
        // The throw comes before *value is written, so the plug-in never receives a value.
        if (throwOnComboValue)
            throw std::runtime_error("view failure");
        *value = comboValue;
    }
    void Reserved7() override { calls.push_back("Reserved7"); }
    void ShowMessage(const wchar_t* message, const wchar_t* caption) override {
        calls.push_back("ShowMessage(" + Utf8(message) + ", " + Utf8(caption) + ")");
    }
};

std::string Saved(Plugin::IGroundBasedMIP* plugin) {
    MapSettings saved;
    plugin->SaveSettings(&saved);
    // Saves into a fresh map and formats position/mode. operator[] gives 0 for a key that was
    // never written.
    return std::to_string(saved.values[L"CodeStartPos"]) + "/" +
           std::to_string(saved.values[L"vAnglvDist"]);
}

// Loads both values through LoadSettings, the same path a host uses, so no range check applies.
Plugin::RefPtr<Plugin::IGroundBasedMIP> PluginWith(int codeStartPos, int mode) {
    auto plugin = NewPlugin();
    MapSettings settings;
    settings.values = {{L"CodeStartPos", codeStartPos}, {L"vAnglvDist", mode}};
    plugin->LoadSettings(&settings);
    return plugin;
}

TEST(FillList, DefaultsInOrder) {
    auto plugin = NewPlugin();
    RecordingView view;
    plugin->GetPropertyListViewController()->FillList(&view);
    EXPECT_EQ(view.calls, (Calls{"AddCategory(Настройка чтения кода)",
                                 "AddTextProperty(0, true, Начальная позиция кода, 22)",
                                 "AddCategory(Установки формата)",
                                 "AddComboProperty(1, true, Режим работы, [1 " + kMode1 + "][0 " +
                                     kMode0 + "], 0)"}));
}

TEST(FillList, ShowsStoredValuesUnchecked) {
    for (const auto& [position, mode, text, selected] :
         std::vector<std::tuple<int, int, std::string, std::string>>{
             {7, 1, "7", "1"}, {-5, 0, "-5", "0"}, {100, 2, "100", "0"}}) {
        auto plugin = PluginWith(position, mode);
        RecordingView view;
        plugin->GetPropertyListViewController()->FillList(&view);
        ASSERT_EQ(view.calls.size(), 4u);
        EXPECT_EQ(view.calls[1], "AddTextProperty(0, true, Начальная позиция кода, " + text + ")");
        EXPECT_EQ(view.calls[3].substr(view.calls[3].size() - 4), ", " + selected + ")");
    }
}

// The second FillList replaces the view. The out-of-range "40" is reported only there, and the
// first view gets no further calls.
TEST(FillList, TheLatestViewIsUsed) {
    auto plugin = NewPlugin();
    RecordingView first, second;
    second.text = L"40";
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    controller->FillList(&first);
    controller->FillList(&second);
    const std::size_t firstCalls = first.calls.size();
    EXPECT_FALSE(controller->ValidateProperty(0));
    EXPECT_EQ(first.calls.size(), firstCalls);
    EXPECT_EQ(second.calls.back(), kRangeMessage);
}

// Once FillList returns, the view's own reference is the only one left on the kept item.
TEST(FillList, ItemsLiveOnlyWhileTheViewHoldsThem) {
    auto plugin = NewPlugin();
    RecordingView view;
    view.keepItem = 0;
    plugin->GetPropertyListViewController()->FillList(&view);
    ASSERT_NE(view.kept, nullptr);
    EXPECT_EQ(view.kept->GetValue(), 1);
    const Plugin::UniqueBstr text(view.kept->GetText());
    const std::wstring wide = Plugin::ToWString(text);
    EXPECT_EQ(Utf8(wide), kMode1);
    // Takes the five characters after the last space, which must contain the Latin letter in the
    // middle of the Cyrillic word.
    EXPECT_EQ(wide.substr(wide.rfind(L' ') + 1, 5), L"рас\x0063т");
    EXPECT_TRUE(view.kept->Release()); // ours was the last reference
}

struct EditCase {
    std::wstring text;
    std::optional<int> stored; // what ApplyProperties stores; nullopt: refused
};

class Validation : public ::testing::TestWithParam<EditCase> {};

// A valid text costs one GetPropertyText. ApplyProperties then stores the number, and the mode
// stays 0 because comboValue is 0. A refused text also shows the range message, and the defaults
// 22/0 remain.
TEST_P(Validation, TextOfTheCodeStartPosition) {
    const EditCase& c = GetParam();
    auto plugin = NewPlugin();
    RecordingView view;
    view.text = c.text;
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    controller->FillList(&view);
    view.calls.clear();

    const bool valid = controller->ValidateProperty(0);
    EXPECT_EQ(valid, c.stored.has_value());
    if (valid) {
        EXPECT_EQ(view.calls, (Calls{"GetPropertyText(0)"}));
        controller->ApplyProperties();
        EXPECT_EQ(Saved(plugin.Get()), std::to_string(*c.stored) + "/0");
    } else {
        EXPECT_EQ(view.calls, (Calls{"GetPropertyText(0)", kRangeMessage}));
        EXPECT_EQ(Saved(plugin.Get()), "22/0");
    }
}

// An optional plus and leading zeros are accepted. Values outside 1 to 39, a bare sign, spaces, a
// fraction, trailing letters, a doubled sign and a value past the int range are all refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, Validation,
    ::testing::Values(EditCase{L"1", 1}, EditCase{L"22", 22}, EditCase{L"39", 39},
                      EditCase{L"+22", 22}, EditCase{L"007", 7}, EditCase{L"0", {}},
                      EditCase{L"40", {}}, EditCase{L"-5", {}}, EditCase{L"-0", {}},
                      EditCase{L"", {}}, EditCase{L"+", {}}, EditCase{L"-", {}},
                      EditCase{L" 22", {}}, EditCase{L"22 ", {}}, EditCase{L"2.5", {}},
                      EditCase{L"22a", {}}, EditCase{L"2147483648", {}}, EditCase{L"--22", {}}));

// Any id but 0 passes without reading the view.
TEST(Validation, OtherPropertiesPassWithoutAsking) {
    auto plugin = NewPlugin();
    RecordingView view;
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    controller->FillList(&view);
    view.calls.clear();
    EXPECT_TRUE(controller->ValidateProperty(1));
    EXPECT_TRUE(controller->ValidateProperty(7));
    EXPECT_TRUE(controller->ValidateProperty(-1));
    EXPECT_TRUE(view.calls.empty());
}

// A null string from the view is refused with the same range message. ApplyProperties then leaves
// the stored 22.
TEST(Validation, NoTextFromTheViewIsRefused) {
    auto plugin = NewPlugin();
    RecordingView view;
    view.text = std::nullopt;
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    controller->FillList(&view);
    EXPECT_FALSE(controller->ValidateProperty(0));
    EXPECT_EQ(view.calls.back(), kRangeMessage);
    controller->ApplyProperties();
    EXPECT_EQ(Saved(plugin.Get()), "22/0");
}

TEST(Apply, ModeFromTheDropDown) {
    for (const auto& [value, mode] :
         std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {2, 0}, {-1, 0}}) {
        // Loading the opposite mode makes every change visible. Only combo value 1 gives mode 1;
        // anything else gives 0.
        auto plugin = PluginWith(22, 1 - mode);
        RecordingView view;
        view.text = L"40"; // stored without a range check
        view.comboValue = value;
        Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
        controller->FillList(&view);
        view.calls.clear();
        controller->ApplyProperties();
        // ApplyProperties reads the text first, then the combo.
        EXPECT_EQ(view.calls, (Calls{"GetPropertyText(0)", "GetComboValue(1)"}));
        EXPECT_EQ(Saved(plugin.Get()), "40/" + std::to_string(mode)) << value;
    }
}

// When the text is not a number, neither the position nor the mode changes: the combo value 0 does
// not replace the stored 1. Query still answers true, and Notify stores nothing.
TEST(Apply, TextThatIsNoNumberChangesNothing) {
    auto plugin = PluginWith(15, 1);
    RecordingView view;
    view.text = L"abc";
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    controller->FillList(&view);
    controller->ApplyProperties();
    EXPECT_EQ(Saved(plugin.Get()), "15/1");
    EXPECT_TRUE(controller->Query());
    controller->Notify();
    EXPECT_EQ(Saved(plugin.Get()), "15/1");
}

// The position is stored before the mode is asked for; the exception reaches the host.
TEST(Apply, ViewExceptionPassesToTheHost) {
    SKIP_WHERE_HOST_EXCEPTIONS_STOP();
    auto plugin = PluginWith(15, 1);
    RecordingView view;
    view.text = L"30";
    view.throwOnComboValue = true;
    Plugin::IPropertyListViewController* controller = plugin->GetPropertyListViewController();
    controller->FillList(&view);
    EXPECT_THROW(controller->ApplyProperties(), std::runtime_error);
    // 30 was already stored when the exception left ApplyProperties, and the mode keeps its loaded
    // 1.
    EXPECT_EQ(Saved(plugin.Get()), "30/1");
}

} // namespace
} // namespace mv72::test
