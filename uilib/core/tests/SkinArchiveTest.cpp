/*
 * Checks SkinArchive on archives built in memory by MakeZip. Open keeps its own copy of the bytes
 * and lists file entries sorted, without directories. Each entry is read on first request, and
 * later reads hand back the same bytes object. Missing entries and entries with a damaged checksum
 * come back with an error, while the other entries still read. Input that is not a whole zip is
 * refused, and reads from two threads at once are served.
 */
#include "uilib/core/SkinArchive.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>
#include <thread>

using namespace uilib::core;
using uilib::core::testing::MakeZip;

TEST(SkinArchive, ReadsEntriesOnDemandAndKeepsThem) {
    std::string zip = MakeZip({{"main.xml", "<Window/>"}, {"img/a.png", "PNGDATA"}, {"dir/", ""}});
    SkinArchive skin;
    ASSERT_TRUE(skin.Open(zip.data(), zip.size()));
    zip.assign(zip.size(), 'x'); // the skin keeps its own copy
    EXPECT_EQ(skin.Names(), (std::vector<std::string>{"img/a.png", "main.xml"}));
    EXPECT_TRUE(skin.Contains("main.xml"));
    EXPECT_FALSE(skin.Contains("dir/"));

    const SkinEntry first = skin.Read("img/a.png");
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(*first.bytes, "PNGDATA");
    EXPECT_EQ(skin.Read("img/a.png").bytes, first.bytes); // read once, then kept

    const SkinEntry missing = skin.Read("nope.png");
    EXPECT_FALSE(missing);
    // The error text names the entry that was asked for.
    EXPECT_NE(missing.error.find("nope.png"), std::string::npos);
}

TEST(SkinArchive, CorruptEntryIsAnErrorAndTheOthersStillRead) {
    std::string zip = MakeZip({{"good.xml", "<Good/>"}, {"bad.xml", "DAMAGED-CONTENT-HERE"}});
    const size_t at = zip.find("DAMAGED-CONTENT-HERE");
    ASSERT_NE(at, std::string::npos);
    // Entries are stored uncompressed, so the content appears verbatim and find locates it.
    // Flipping one bit leaves the archive's structure whole and makes only this entry's checksum
    // wrong.
    zip[at + 3] ^= 0x20; // the checksum no longer matches
    SkinArchive skin;
    ASSERT_TRUE(skin.Open(zip.data(), zip.size()));
    const SkinEntry bad = skin.Read("bad.xml");
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_FALSE(skin.Read("bad.xml")); // not kept as good on a second try
    ASSERT_TRUE(skin.Read("good.xml"));
    EXPECT_EQ(*skin.Read("good.xml").bytes, "<Good/>");
}

TEST(SkinArchive, RefusesWhatIsNotAZip) {
    const std::string zip = MakeZip({{"a.xml", "<A/>"}});
    const std::string garbage = "PK\x03\x04 not really a zip";
    SkinArchive skin;
    EXPECT_FALSE(skin.Open(garbage.data(), garbage.size()));
    EXPECT_FALSE(skin.Open(zip.data(), zip.size() / 2)); // cut: no central directory
    EXPECT_FALSE(skin.Open(nullptr, 0));
    // A failed Open leaves nothing open, so Read fails until an Open succeeds.
    EXPECT_FALSE(skin.IsOpen());
    EXPECT_FALSE(skin.Read("a.xml"));
    ASSERT_TRUE(skin.Open(zip.data(), zip.size()));
    EXPECT_TRUE(skin.Read("a.xml"));
}

// "e0" to "e7"; built without operator+ on a temporary, which GCC 12 warns about wrongly at -O3.
static std::string EntryName(int i) {
    std::string name = "e";
    name += char('0' + i);
    return name;
}

TEST(SkinArchive, ReadsFromSeveralThreads) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({EntryName(i), std::string(1000 + i, char('a' + i))});
    const std::string zip = MakeZip(entries);
    SkinArchive skin;
    ASSERT_TRUE(skin.Open(zip.data(), zip.size()));
    auto reader = [&skin](int start) {
        for (int n = 0; n < 32; ++n) {
            // Starting at 0 and 3, the two threads each walk all eight names four times in
            // different orders, so first reads of the same entry can overlap.
            const int i = (start + n) % 8;
            const SkinEntry e = skin.Read(EntryName(i));
            ASSERT_TRUE(e);
            EXPECT_EQ(e.bytes->size(), size_t(1000 + i));
        }
    };
    std::thread a(reader, 0), b(reader, 3);
    a.join();
    b.join();
}

TEST(SkinArchive, HighDpiNames) {
    EXPECT_EQ(HighDpiName("btn.png"), "btn@2x.png");
    // The only dot lies before the slash, so the file name part has no extension and no high-DPI
    // name is expected.
    EXPECT_EQ(HighDpiName("a.b/c"), "");
    EXPECT_EQ(HighDpiName("noext"), "");
}
