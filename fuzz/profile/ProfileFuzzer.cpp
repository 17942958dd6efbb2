// Profile (INI) files on POSIX systems: the language files and "ModeConfig.ini". The input gives
// the file (its bytes as they are, or a text stored in one of the three encodings the reader
// knows), a section, a key, a value to write and a second lookup. Properties, from the rules the
// Windows reader follows: the same text gives the same answers in every encoding; names compare
// without regard to ASCII case; a smaller buffer gives the same text cut to it; a value written
// reads back, also between quotes, and writing it changes no other lookup.
#include "FuzzInput.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path folder;

void Store(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Utf16File(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (uint8_t b : platform::WideToUtf16Le(text))
        bytes += char(b);
    return bytes;
}

std::wstring Wide(std::string_view piece) {
    return platform::Utf8ToWide(piece);
}

std::wstring Folded(std::wstring text, bool upper) {
    for (wchar_t& c : text) {
        if (upper && c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
        else if (!upper && c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    }
    return text;
}

// A name or value that a profile line carries unchanged: no line break or other control
// character, no blank at either end, no quotes around it.
bool IsPlain(const std::wstring& text) {
    if (text.empty() || text.front() == L' ' || text.back() == L' ')
        return false;
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') &&
        text.back() == text.front())
        return false;
    return true;
}

bool IsPlainKey(const std::wstring& key) {
    return IsPlain(key) && key.front() != L'[' && key.find(L'=') == std::wstring::npos;
}

std::wstring Read(const fs::path& file, const std::wstring& section, const std::wstring& key,
                  size_t buffer = 512) {
    return platform::ReadIniString(file, section, key, L"\x1Fnone", buffer);
}

// Names are looked up without their blanks at either end.
std::wstring Trimmed(std::wstring text) {
    auto blank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f' || c == 0x1A;
    };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return Folded(Trimmed(a), false) == Folded(Trimmed(b), false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzz::ScratchFolder("profile");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const std::wstring section = Wide(in.Piece());
    const std::wstring key = Wide(in.Piece());
    const std::wstring value = Wide(in.Piece());
    const std::wstring otherSection = Wide(in.Piece());
    const std::wstring otherKey = Wide(in.Piece());
    const size_t buffer = in.Byte();
    const std::string_view content = in.Rest();

    const fs::path file = folder / "fuzz.ini";
    // The file as the input gives it, or its text in one of the encodings; in the latter case
    // the text survives the writer's rewrite, so other lookups must not change.
    const bool asText = mode & 1;
    std::wstring text = Wide(content);
    // A byte-order mark of its own at the start would read as one in the other encodings.
    while (!text.empty() && text.front() == 0xFEFF)
        text.erase(0, 1);
    if (!asText) {
        Store(file, content);
    } else {
        const fs::path ansi = folder / "ansi.ini";
        const fs::path bom = folder / "bom.ini";
        const fs::path unicode = folder / "unicode.ini";
        Store(ansi, platform::WideToUtf8(text));
        Store(bom, "\xEF\xBB\xBF" + platform::WideToUtf8(text));
        Store(unicode, Utf16File(text));
        for (const auto& [s, k] : {std::pair{section, key}, std::pair{otherSection, otherKey}}) {
            const std::wstring answer = Read(ansi, s, k);
            FUZZ_CHECK(Read(bom, s, k) == answer);
            FUZZ_CHECK(Read(unicode, s, k) == answer);
        }
        const fs::path chosen[] = {ansi, bom, unicode};
        fs::copy_file(chosen[(mode >> 1) % 3], file, fs::copy_options::overwrite_existing);
    }

    const std::wstring answer = Read(file, section, key);
    FUZZ_CHECK(Read(file, Folded(section, true), Folded(key, false)) == answer);
    FUZZ_CHECK(platform::Utf16Length(answer) <= 511);
    // A smaller buffer: the same text, cut to fit (whole characters).
    const std::wstring cut = Read(file, section, key, buffer);
    FUZZ_CHECK(answer.compare(0, cut.size(), cut) == 0);
    FUZZ_CHECK(buffer == 0 ? cut.empty() : platform::Utf16Length(cut) <= buffer - 1);
    if (cut.size() < answer.size() && buffer > 0)
        FUZZ_CHECK(platform::Utf16Length(cut) + 1 >= buffer - 1);

    if (!IsPlain(section) || !IsPlainKey(key) || !IsPlain(value) ||
        platform::Utf16Length(value) > 511)
        return 0;
    const std::wstring otherBefore = Read(file, otherSection, otherKey);
    FUZZ_CHECK(platform::WriteIniString(file, section, key, value));
    FUZZ_CHECK(Read(file, section, key) == value);
    const bool same = SameName(section, otherSection) && SameName(key, otherKey);
    if (asText && !same)
        FUZZ_CHECK(Read(file, otherSection, otherKey) == otherBefore);
    // One pair of quotes around a value is not part of it.
    const wchar_t quote = mode & 0x80 ? L'\'' : L'"';
    FUZZ_CHECK(platform::WriteIniString(file, section, key, quote + value + quote));
    FUZZ_CHECK(Read(file, section, key) == value);
    return 0;
}
