// The skin against the code: every control name the code looks up exists in the layout it is
// looked up in, every image the code or a layout names is in the skin, and the layouts build.
#include "TestEnvironment.h"
#include "UiTestSupport.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "ui/PageIds.h"
#include "uilib/CContainerUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/CTabLayoutUI.h"
#include "uilib/core/ImageString.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <vector>

namespace {

const std::filesystem::path kSourceDir = platform::Utf8ToPath(KELMORA_SOURCE_DIR);

// Layouts that are alternatives of each other: a name the code uses must be in all of them.
const std::vector<std::vector<std::string>> kMainFamilies = {
    {"main_device.xml", "main_device_zh.xml"},
    {"listitem.xml", "listitem_black.xml"},
    {"DeviceItem.xml", "DeviceItem_en.xml"},
    {"menu.xml", "menu_Black.xml"},
};
// A source whose file name contains PopMSG is checked only against the pop-up layout, and every
// other source against the main families. A name passes when every layout of at least one family
// has it.
const std::vector<std::vector<std::string>> kPopupFamilies = {{"popdailog_en.xml"}};

// Named by the program for the dark panels although the shipped skin has no such files: the
// panels then show their flat colour.
const std::set<std::string> kImagesThatMayBeAbsent = {
    "bk_manageFP_black1.png", "bk_check_black1.png", "unlock_bk_black1.png"};

// These attributes' values are parsed as image strings in the third test. An element without the
// attribute gives an empty value, which goes to ParseImageString like any other value; only values
// it accepts are checked.
const char* const kImageAttributes[] = {"bkimage",     "foreimage",     "normalimage",  "hotimage",
                                        "pushedimage", "disabledimage", "selectedimage"};

// The path is kept for failure messages, and the whole text is kept for the regex scans.
struct SourceFile {
    std::filesystem::path path;
    std::string text;
};

// Each call walks the ui and shell trees again and reads every .cpp and .h in them. Files whose
// own folder is named tests are skipped, so the tests' own strings are not held to the skin.
std::vector<SourceFile> ProgramSources() {
    std::vector<SourceFile> files;
    for (const char* dir : {"ui", "shell"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir / dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") ||
                entry.path().parent_path().filename() == "tests")
                continue;
            files.push_back({entry.path(), testing_env::ReadFile(entry.path())});
        }
    }
    return files;
}

// Collects the first capture group of each match. As a set, a name used many times in one file is
// checked, and counted in `checked`, once. Each pattern passed here has exactly one capturing
// group.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert((*it)[1]);
    return found;
}

// Every element of a layout, in document order (none when it does not parse).
std::vector<pugi::xml_node> ElementsOf(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> elements;
    for (const pugi::xpath_node& node : document.select_nodes("//*"))
        elements.push_back(node.node());
    return elements;
}

// The control names of a layout, with how often each occurs.
std::map<std::string, int> NamesIn(const std::string& xml) {
    std::map<std::string, int> names;
    pugi::xml_document document;
    // The load result goes unused here: a layout that does not parse gives no names, and the build
    // test reports that layout instead.
    document.load_buffer(xml.data(), xml.size());
    // Font elements and elements with an empty or absent name are skipped. For example, two Button
    // elements named "ok" give {"ok": 2}, which the duplicate check then reports.
    for (const pugi::xml_node& element : ElementsOf(document))
        if (std::string_view(element.name()) != "Font")
            if (const char* name = element.attribute("name").value(); *name)
                ++names[name];
    return names;
}

class SkinContractTest : public ::testing::Test {
protected:
    // The test is skipped when the build has no embedded skin. Otherwise the names of the skin's
    // entries fill `files`, which the tests treat as the set of what exists.
    void SetUp() override {
        REQUIRE_PROGRAM_SKIN();
        for (const std::string& name : uilib::core::Library::Skin().Names())
            files.insert(name);
    }
    // A name the skin lacks reads as an empty string. NamesIn sees that as a layout with no names,
    // so every lookup against it fails.
    std::string Read(const std::string& name) {
        const uilib::core::SkinEntry entry = uilib::core::Library::Skin().Read(name);
        return entry ? *entry.bytes : std::string();
    }
    std::set<std::string> files;
};

TEST_F(SkinContractTest, EveryControlNameTheCodeUsesIsInItsLayouts) {
    // Only a first argument that is a wide literal of letters, digits and underscores matches. For
    // example, FindControl(L"TabMain") captures TabMain, while names built at run time are never
    // seen.
    static const std::regex lookup(
        R"re((?:FindControl|FindSubControl|FindMenuElement|ControlName)\(\s*L"([A-Za-z0-9_]+)")re");
    int checked = 0;
    for (const SourceFile& source : ProgramSources()) {
        const bool popup = source.path.filename().string().find("PopMSG") != std::string::npos;
        const auto& families = popup ? kPopupFamilies : kMainFamilies;
        for (const std::string& name : Matches(source.text, lookup)) {
            ++checked;
            bool found = false;
            // For the pair {main_device.xml, main_device_zh.xml}, a name found in only one of the
            // two does not count for that family. Another family that has it in all its members
            // still lets it pass.
            for (const auto& family : families) {
                bool inAll = true;
                for (const std::string& layout : family)
                    inAll = inAll && NamesIn(Read(layout)).count(name) > 0;
                found = found || inAll;
            }
            EXPECT_TRUE(found) << source.path.filename().string() << " looks up \"" << name
                               << "\", which its layouts lack";
        }
    }
    // This guards against a scan that matches nothing, for example when no sources are found,
    // since each expectation above would then pass without running.
    EXPECT_GT(checked, 0) << "the scan found no lookups at all";
}

TEST_F(SkinContractTest, EveryLayoutAndImageTheCodeNamesIsInTheSkin) {
    // Image names count in single or double quotes, narrow or wide. Layout names count only as
    // wide literals such as L"menu.xml".
    static const std::regex image(R"re(["']([A-Za-z0-9_]+\.(?:png|gif))["'])re");
    static const std::regex layout(R"re(L"([A-Za-z0-9_]+\.xml)")re");
    for (const SourceFile& source : ProgramSources()) {
        for (const std::string& name : Matches(source.text, image))
            EXPECT_TRUE(files.count(name) || kImagesThatMayBeAbsent.count(name))
                << source.path.filename().string() << " names image " << name;
        for (const std::string& name : Matches(source.text, layout))
            EXPECT_TRUE(files.count(name))
                << source.path.filename().string() << " names layout " << name;
    }
}

TEST_F(SkinContractTest, LayoutsBuildNameTheirControlsOnceAndHaveTheirImages) {
    for (const std::string& file : files) {
        // Only entries ending in .xml are layouts. The size test keeps substr in range for names
        // shorter than four characters.
        if (file.size() < 4 || file.substr(file.size() - 4) != ".xml")
            continue;
        const std::string xml = Read(file);
        const uilib::core::LayoutResult layout = uilib::core::LayoutBuilder::FromXml(xml, file);
        EXPECT_NE(layout.root, nullptr) << file << " does not build: " << layout.error;
        for (const auto& [name, count] : NamesIn(xml))
            EXPECT_EQ(count, 1) << file << " names \"" << name << "\" " << count << " times";

        pugi::xml_document document;
        document.load_buffer(xml.data(), xml.size());
        for (const pugi::xml_node& element : ElementsOf(document)) {
            for (const char* attribute : kImageAttributes) {
                const std::string value = element.attribute(attribute).value();
                if (const auto parsed = uilib::core::ParseImageString(value)) {
                    const auto line =
                        1 + std::count(xml.begin(), xml.begin() + element.offset_debug(), '\n');
                    EXPECT_TRUE(files.count(parsed->file))
                        << file << " line " << line << " names " << parsed->file;
                }
            }
        }
    }
}

TEST_F(SkinContractTest, MainLayoutsHoldTheTwentyThreePagesInOrder) {
    for (const char* file : {"main_device.xml", "main_device_zh.xml"}) {
        const uilib::core::LayoutResult layout =
            uilib::core::LayoutBuilder::FromXml(Read(file), file);
        CControlUI* root = layout.root.get();
        ASSERT_NE(root, nullptr) << file;
        // Both main layouts must give an 800 by 600 window with a caption value of 80.
        EXPECT_EQ(layout.window.size, (uilib::core::Size{800, 600})) << file;
        EXPECT_EQ(layout.window.caption, 80) << file;
        auto* tab = dynamic_cast<CTabLayoutUI*>(root->FindSubControl(L"TabMain"));
        ASSERT_NE(tab, nullptr) << file;
        // ASSERT ends the test here, so GetItemAt is never called with an index past the count.
        ASSERT_EQ(tab->GetCount(), 23) << file;
        for (int i = 0; i < 23; ++i) {
            const std::wstring name = tab->GetItemAt(i)->GetName();
            // Pages need no names; where they have them, they say which page they are.
            if (!name.empty()) {
                // A named page must carry the name that kPageNames holds at its position.
                EXPECT_EQ(platform::WideToUtf8(name), kPageNames[i]) << file;
            }
        }
        // The tab starts on its first page, and the disabled_window overlay starts hidden.
        EXPECT_EQ(tab->GetCurSel(), 0) << file;
        CControlUI* overlay = root->FindSubControl(L"disabled_window");
        ASSERT_NE(overlay, nullptr) << file;
        EXPECT_FALSE(overlay->IsVisible()) << file << ": the overlay starts hidden";
    }
}

} // namespace
