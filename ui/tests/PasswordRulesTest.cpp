// The password field rules without the window: what is kept of a typed or pasted text and what
// becomes of the confirm button.
#include "ui/PasswordRules.h"

#include <gtest/gtest.h>

namespace {

using Rule = ConfirmButtonRule;

std::string Name(Rule rule) {
    return rule == Rule::Leave ? "leave" : rule == Rule::Enable ? "enable" : "disable";
}

TEST(PasswordRulesTest, TypedTextIsFilteredAndDecidesTheButton) {
    const struct {
        std::wstring typed;
        std::wstring kept;
        bool changed;
        Rule button;
    } cases[] = {
        {L"", L"", false, Rule::Leave}, // an emptied field keeps its button
        {L"abc", L"abc", false, Rule::Disable},
        {L"abcd", L"abcd", false, Rule::Enable},
        {L"!~09AZaz", L"!~09AZaz", false, Rule::Enable}, // both ends of the range
        {L"ab cd", L"abcd", true, Rule::Enable},         // a pasted blank
        {L"ab\tc", L"abc", true, Rule::Disable},
        {L"abc\u00e9", L"abc", true, Rule::Disable}, // one beyond ASCII
        {L"\x7f\x1f  abcd", L"abcd", true, Rule::Enable},
        {L"a\u4e2d\u6587b\U0001F600cd", L"abcd", true, Rule::Enable},
        {L" ", L"", true, Rule::Disable},
        {std::wstring(16, L'x'), std::wstring(16, L'x'), false, Rule::Enable},
        {std::wstring(17, L'x'), std::wstring(16, L'x'), true, Rule::Enable},
        // The limit comes first: a 17th character is dropped before the blanks go.
        {L"abcdefghijklmno p", L"abcdefghijklmno", true, Rule::Enable},
    };
    for (const auto& c : cases) {
        const FilteredPassword result = FilterPasswordText(c.typed);
        const std::string label(c.typed.begin(), c.typed.end());
        EXPECT_EQ(result.text, c.kept) << label;
        EXPECT_EQ(result.changed, c.changed) << label;
        EXPECT_EQ(Name(result.button), Name(c.button)) << label;
    }
}

TEST(PasswordRulesTest, LengthRuleIsFourToSixteen) {
    for (size_t length : {0u, 3u, 17u})
        EXPECT_FALSE(HasPasswordLength(std::wstring(length, L'a'))) << length;
    for (size_t length : {4u, 16u})
        EXPECT_TRUE(HasPasswordLength(std::wstring(length, L'a'))) << length;
}

} // namespace
