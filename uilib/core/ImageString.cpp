/*
 * Turns an image attribute into a ParsedImage. Text without any '=' is taken whole as the file
 * name; otherwise key='value' pairs are scanned and the known keys fill the fields.
 * ImageString::Set keeps the wide text as given and stores the parse of its UTF-8 form.
 */
#include "uilib/core/ImageString.h"

#include "platform/TextCodec.h"
#include "uilib/core/LayoutValues.h"

#include <cctype>

namespace uilib::core {

namespace {
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::optional<ParsedImage> ParseImageString(std::string_view text) {
    const std::string_view t = Trimmed(text);
    if (t.empty())
        return std::nullopt;
    ParsedImage parsed;
    // No '=' at all: the trimmed text is the file name as it stands, so "back.png" gives file
    // "back.png" and no other field.
    if (t.find('=') == std::string_view::npos) {
        parsed.file = std::string(t);
        return parsed;
    }
    // Scan for key = 'value'; text that does not form a pair is skipped.
    size_t i = 0;
    while (i < t.size()) {
        // Anything that is not a word character separates pairs, so blanks, commas or stray quotes
        // between them are passed over.
        if (!IsWordChar(t[i])) {
            ++i;
            continue;
        }
        const size_t keyStart = i;
        while (i < t.size() && IsWordChar(t[i]))
            ++i;
        const std::string key = Lower(t.substr(keyStart, i - keyStart));
        size_t j = i;
        while (j < t.size() && IsBlank(t[j]))
            ++j;
        // A word not followed by '=' is dropped and scanning goes on from its end, so "x
        // file='a.png'" still finds file.
        if (j >= t.size() || t[j] != '=')
            continue;
        ++j;
        while (j < t.size() && IsBlank(t[j]))
            ++j;
        if (j >= t.size() || t[j] != '\'')
            continue;
        const size_t close = t.find('\'', j + 1);
        // An unclosed quote ends the scan; pairs read before it are kept.
        if (close == std::string_view::npos)
            break;
        const std::string_view value = Trimmed(t.substr(j + 1, close - j - 1));
        // Resuming after the closing quote keeps the value's own characters, such as the digits of
        // dest='0,0,10,10', from being read as keys.
        i = close + 1;
        // A later pair with the same key overrides an earlier one; a malformed corner becomes zero
        // insets, while a malformed dest or source becomes nullopt.
        if (key == "file")
            parsed.file = std::string(value);
        else if (key == "corner")
            parsed.corner = ParseInsets(value).value_or(Insets{});
        else if (key == "dest")
            parsed.dest = ParseRect(value);
        else if (key == "source")
            parsed.source = ParseRect(value);
    }
    // Pairs without a file give nullopt, even when other keys were read.
    if (parsed.file.empty())
        return std::nullopt;
    return parsed;
}

void ImageString::Set(std::wstring_view text) {
    text_ = text;
    parsed_ = ParseImageString(platform::WideToUtf8(text));
}

} // namespace uilib::core
