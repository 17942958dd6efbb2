// The library's drive entries over the simulated drives: security, storage, custom data, bus,
// and bad input, which must give each entry's failure result.
#include "StandIn.h"

#include "sim/SimStore.h"

#include <fstream>
#include <functional>

namespace bridge_test {
namespace {

using DriveEntries = StandIn;

TEST_F(DriveEntries, ListsDrivesOnTheBusWithBridgeLikeSymbols) {
    Attach();
    Attach("", "Other SSD");
    char table[kSymbolSlots][kSymbolSize];
    // 0x7E fills every slot first, so the test can tell slots the entry wrote from slots it left
    // alone.
    std::memset(table, 0x7E, sizeof table);
    auto list = Entry<GetUsbIdListFn>("GetUsbIdList");
    ASSERT_EQ(list(&table[0][0], kSymbolSlots), 2);
    for (int i = 0; i < 2; ++i) {
        size_t length = strnlen(table[i], kSymbolSize);
        ASSERT_LT(length, size_t(kSymbolSize));
        EXPECT_EQ(table[i][length - 2], '\\') << "the short tail";
    }
    // Slot 0 holds drive 1 because listing follows attach order; characters 22..33 of the symbol
    // are the serial.
    EXPECT_EQ(std::string(table[0]).substr(22, 12), Drive(1).serial);
    EXPECT_EQ(table[2][0], 0x7E) << "slots beyond the count are not written";

    char one[1][kSymbolSize] = {};
    // With two drives on the bus, a capacity of 1 gives 1 rather than the drive count. A null
    // table or a capacity of 0 gives -1.
    EXPECT_EQ(list(&one[0][0], 1), 1) << "never more than the capacity";
    EXPECT_EQ(list(nullptr, kSymbolSlots), -1);
    EXPECT_EQ(list(&one[0][0], 0), -1);

    char vendor[64], product[64], revision[64], serial[42];
    // Slot 1 is the second attach, the one given its own product name.
    Symbol other = SymbolOfSlot(1);
    ASSERT_EQ(Entry<AP_GetProductInfoFn>("AP_GetProductInfo")(other.text, vendor, product, revision,
                                                              serial),
              1);
    EXPECT_STREQ(product, "Other SSD");
}

TEST_F(DriveEntries, PasswordLifecycle) {
    Attach();
    Symbol s = SymbolOfSlot(0);
    auto setPwd = Entry<AP_SetPwdFn>("AP_SetPwd");
    auto login = Entry<AP_LoginFn>("AP_Login");
    auto change = Entry<AP_ChangePwdFn>("AP_ChangePwd");
    auto safeMode = Entry<AP_EraseSecurityInfoSafeModeFn>("AP_EraseSecurityInfoSafeMode");
    auto reset = Entry<JMChipRstExFn>("JMChipRstEx");
    // Bytes 1 and 2 of the status. The test expects 0x00,0x00 before a password, 0xAA,0xFF once
    // one is set or the drive is unlocked, and 0x55,0xFF while it is locked.
    auto status = [&] {
        unsigned char b[32] = {};
        Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus")(s.text, 3, b);
        return std::pair<int, int>(b[1], b[2]);
    };
    unsigned char pw[32] = "first", wrong[32] = "First", empty[32] = {};
    EXPECT_EQ(status(), std::make_pair(0x00, 0x00));
    EXPECT_EQ(login(s.text, pw, 1), 0) << "no password to log in with";
    EXPECT_EQ(setPwd(s.text, empty), 0);
    ASSERT_EQ(setPwd(s.text, pw), 1);
    EXPECT_EQ(status(), std::make_pair(0xAA, 0xFF));
    // The reset power-cycles the drive, which locks it again because it has a password. The drive
    // is away until the next look, hence the wait.
    reset(s.text);
    ASSERT_TRUE(WaitForReturn(1));
    EXPECT_EQ(status(), std::make_pair(0x55, 0xFF));

    // The change block holds the old password in bytes 0..31 and the new one in bytes 32..63.
    unsigned char block[64] = {};
    std::memcpy(block, "first", 5);
    std::memcpy(block + 32, "second", 6);
    EXPECT_EQ(change(s.text, block), 0) << "a locked drive does not change its password";
    EXPECT_EQ(safeMode(s.text), 0) << "nor remove it";
    // Passwords compare case by case: "First" does not unlock "first", and the failed login leaves
    // the drive locked.
    EXPECT_EQ(login(s.text, wrong, 1), 0);
    EXPECT_EQ(status(), std::make_pair(0x55, 0xFF));
    // Unlocking takes the drive off the bus to re-enumerate, so the test waits before reading the
    // status.
    ASSERT_EQ(login(s.text, pw, 1), 1);
    ASSERT_TRUE(WaitForReturn(1)) << "the drive re-enumerates as it unlocks";
    EXPECT_EQ(status(), std::make_pair(0xAA, 0xFF));
    EXPECT_EQ(login(s.text, pw, 1), 1) << "an open drive takes its password again";
    EXPECT_TRUE(Drive(1).Answering()) << "without leaving the bus";
    ASSERT_EQ(change(s.text, block), 1);
    EXPECT_EQ(login(s.text, pw, 1), 0) << "the old password is gone";
    // The safe-mode erase works only on an open drive. It removes the password, so the status goes
    // back to 0x00,0x00.
    ASSERT_EQ(safeMode(s.text), 1);
    EXPECT_EQ(status(), std::make_pair(0x00, 0x00));
}

TEST_F(DriveEntries, SecurityEraseLeavesADriveToPartitionAndFormat) {
    Attach("lost");
    Symbol s = SymbolOfSlot(0);
    // A file in drive 1's volume folder before the erase shows that the erase removes the data
    // volume's files too.
    std::filesystem::path file = sim::VolumeRoot(simDir, 1) / "photo.jpg";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "data";

    auto format = Entry<AP_FormatDiskFn>("AP_FormatDisk");
    auto partition = Entry<AP_DiskPartitionFn>("AP_DiskPartition");
    EXPECT_EQ(partition(s.text, 0, 1), 0) << "not while locked";
    // The erase works on a locked drive, unlike partitioning. Afterwards the drive has no
    // partition and no file system.
    ASSERT_EQ(Entry<AP_EraseSecurityInfoFn>("AP_EraseSecurityInfo")(s.text), 1);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the data went with the security data";
    char letters[26] = {};
    EXPECT_EQ(Entry<JMGetDiskLetterExFn>("JMGetDiskLetterEx")(s.text, letters), 0)
        << "no volume without a partition";
    // Formatting needs a partition first. Even then, an unknown or null file-system name is
    // refused.
    EXPECT_EQ(format(s.text, "exFAT", "ZEMO QX100", 0, 1), 0) << "nothing to format yet";
    ASSERT_EQ(partition(s.text, 0, 1), 1);
    EXPECT_EQ(format(s.text, "ext9", "ZEMO QX100", 0, 1), 0);
    EXPECT_EQ(format(s.text, nullptr, "ZEMO QX100", 0, 1), 0);
    ASSERT_EQ(format(s.text, "exFAT", "ZEMO QX100", 0, 1), 1);
    EXPECT_EQ(Entry<JMGetDiskLetterExFn>("JMGetDiskLetterEx")(s.text, letters), 1);
    EXPECT_STREQ(letters, "E");
    sim::Drive d = Drive(1);
    EXPECT_EQ(d.fileSystem, "exFAT");
    EXPECT_EQ(d.label, "ZEMO QX100");
    EXPECT_FALSE(d.HasPassword());
}

TEST_F(DriveEntries, CustomDataPersistsIsReadableWhileLockedAndSurvivesFailedWrites) {
    Attach("pw");
    Symbol s = SymbolOfSlot(0);
    auto read = Entry<ReadCustomDataFn>("AP_ReadCustomData_New");
    auto write = Entry<WriteCustomDataFn>("AP_WriteCustomData_New");
    unsigned char area[512], back[512];
    // The pattern is i*7 mod 256 (i=37 gives 3), so a shifted or partial copy would differ from
    // it.
    for (int i = 0; i < 512; ++i)
        area[i] = uint8_t(i * 7);
    ASSERT_EQ(write(s.text, area, 512), 1);
    // With its password, the drive comes back from the reset locked; the test then reads while it
    // is locked.
    Entry<JMChipRstExFn>("JMChipRstEx")(s.text);
    ASSERT_TRUE(WaitForReturn(1));
    ASSERT_EQ(read(s.text, back, 512), 1) << "readable while locked";
    EXPECT_EQ(std::memcmp(area, back, 512), 0);

    // With count 1, each fault fires once: the next call fails and the one after it goes through.
    Fault(1, "write-fail");
    unsigned char zeros[512] = {};
    EXPECT_EQ(write(s.text, zeros, 512), 0);
    Fault(1, "read-fail");
    EXPECT_EQ(read(s.text, back, 512), 0);
    ASSERT_EQ(read(s.text, back, 512), 1);
    // The zeros were never stored, so the read that succeeds still gives the pattern.
    EXPECT_EQ(std::memcmp(area, back, 512), 0) << "the failed write changed nothing";
}

TEST_F(DriveEntries, ChipResetPlugAndEjectTakeTheDriveOffTheBusWithoutWaiting) {
    int id = Attach();
    Symbol s = SymbolOfSlot(0);
    auto reset = Entry<JMChipRstExFn>("JMChipRstEx");
    // no-return makes the reset leave the drive away with arrivalMs 0, so only Plug brings it
    // back.
    Fault(id, "no-return");
    reset(s.text);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Drive(id).arrivalMs, 0) << "the drive does not come back by itself";
    Plug(id);
    std::string error;
    // A drive already away with a return time cannot be plugged again.
    EXPECT_FALSE(sim::Plug(id, &error)) << "it is on its way back already";
    ASSERT_TRUE(WaitForReturn(id)) << "a plugged drive arrives after the delay";
    EXPECT_EQ(Count(), 1);

    // A reset returns at once; the drive is away until its time has come, as every process
    // reading the state sees, and then back without anyone waiting in the library.
    SetReturnDelayMs(60000);
    // With a 60 s delay the reset still returns 1 at once: the return time goes into the state,
    // and the status text shows the drive away.
    EXPECT_EQ(reset(s.text), 1);
    EXPECT_EQ(Count(), 0);
    std::string status;
    ASSERT_TRUE(sim::StatusText(status, &error)) << error;
    EXPECT_NE(status.find("away (back in"), std::string::npos) << status;

    int other = Attach();
    SetReturnDelayMs(20);
    // The first drive is off the bus, so the new drive is the only one listed and takes slot 0.
    Symbol second = SymbolOfSlot(0);
    reset(second.text);
    // The 20 ms delay is waited out in real time through the status text. This drive comes back
    // while the first stays away for 60 s.
    ASSERT_TRUE(testing_env::WaitUntil([&] {
        return sim::StatusText(status, &error) &&
               status.find("drive " + std::to_string(other) + ": on the bus") != std::string::npos;
    })) << status;
    EXPECT_EQ(Count(), 1) << "the first drive is still away";

    // eject-fail makes the first safe removal give -1. The second removal ejects the drive, and a
    // third finds it gone.
    Fault(other, "eject-fail");
    EXPECT_EQ(Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(second.text), -1);
    EXPECT_EQ(Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(second.text), 1);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(second.text), -1) << "gone already";
}

// The home page leaves out drives whose symbol lacks the short tail.
TEST_F(DriveEntries, DriveWithoutTheShortTail) {
    // With shortTail false the symbol lacks the final backslash and character, yet it keeps the
    // serial at 22..33 and still addresses the drive.
    Attach("", "", false);
    Symbol s = SymbolOfSlot(0);
    size_t length = strnlen(s.text, kSymbolSize);
    ASSERT_GT(length, 2u);
    EXPECT_NE(s.text[length - 2], '\\');
    EXPECT_EQ(std::string(s.text).substr(22, 12), Drive(1).serial) << "the identity stays";
    unsigned char status[8] = {};
    EXPECT_EQ(Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus")(s.text, 3, status), 1)
        << "the drive answers by that symbol";
}

// A symbol of no drive, a drive gone since it was listed, an unterminated symbol, a null or
// short buffer: each entry gives its failure result and writes nothing it was not given.
TEST_F(DriveEntries, BadInputGivesTheFailureResult) {
    Attach();
    Symbol good = SymbolOfSlot(0);
    // Symbols the library must reject: one well formed but naming no attached drive, one filling
    // kSymbolSize bytes with no terminator, and one left empty.
    Symbol unknown;
    std::strcpy(unknown.text, "USB\\VID_152D&PID_0583\\XX0000000000\\0");
    Symbol unterminated;
    std::memset(unterminated.text, 'A', kSymbolSize);
    Symbol empty;

    unsigned char buffer[512] = {};
    char text[64] = {};
    unsigned char frame[8] = {0x6C, 0x63, 0x62, 0x10, 0, 0, 0xD5, 0};
    // JMSafeRemoveEx fails with -1 and the others with 0, so the table carries each entry's
    // failure value.
    const struct {
        const char* name;
        std::function<int(char*)> call;
        int failure;
    } entries[] = {
        {"JMGetDiskLetterEx",
         [&](char* s) { return Entry<JMGetDiskLetterExFn>("JMGetDiskLetterEx")(s, text); }, 0},
        {"AP_GetSecurityStatus",
         [&](char* s) {
             return Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus")(s, 3, buffer);
         },
         0},
        {"AP_Login", [&](char* s) { return Entry<AP_LoginFn>("AP_Login")(s, buffer, 1); }, 0},
        {"AP_EraseSecurityInfo",
         [&](char* s) { return Entry<AP_EraseSecurityInfoFn>("AP_EraseSecurityInfo")(s); }, 0},
        {"JMChipRstEx", [&](char* s) { return Entry<JMChipRstExFn>("JMChipRstEx")(s); }, 0},
        {"JMSafeRemoveEx", [&](char* s) { return Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(s); },
         -1},
        {"AP_SendFingerprint",
         [&](char* s) { return Entry<SendFingerprintFn>("AP_SendFingerprint")(s, frame, 8); }, 0},
        {"AP_ReadCustomData_New",
         [&](char* s) { return Entry<ReadCustomDataFn>("AP_ReadCustomData_New")(s, buffer, 512); },
         0},
        {"AP_FingerPrintFunctControl",
         [&](char* s) {
             return Entry<AP_FingerPrintFunctControlFn>("AP_FingerPrintFunctControl")(s, 1);
         },
         0},
        {"AP_GetFingerprintStatus_VendorEx",
         [&](char* s) {
             return Entry<AP_GetFingerprintStatus_VendorExFn>("AP_GetFingerprintStatus_VendorEx")(
                 s, buffer);
         },
         0},
    };
    // Every entry gets all four bad symbols and must return exactly its failure value each time.
    for (const auto& e : entries) {
        EXPECT_EQ(e.call(nullptr), e.failure) << e.name << " without a symbol";
        EXPECT_EQ(e.call(empty.text), e.failure) << e.name << " with an empty symbol";
        EXPECT_EQ(e.call(unknown.text), e.failure) << e.name << " with a symbol of no drive";
        EXPECT_EQ(e.call(unterminated.text), e.failure) << e.name << " with 64 bytes of text";
    }

    // Null buffers and wrong lengths on an attached drive.
    EXPECT_EQ(Entry<JMGetDiskLetterExFn>("JMGetDiskLetterEx")(good.text, nullptr), 0);
    EXPECT_EQ(Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus")(good.text, 3, nullptr), 0);
    // The valid calls in these tests pass 3; 2 gives 0, and so does a null buffer.
    EXPECT_EQ(Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus")(good.text, 2, buffer), 0);
    EXPECT_EQ(Entry<AP_LoginFn>("AP_Login")(good.text, nullptr, 1), 0);
    EXPECT_EQ(Entry<AP_SetPwdFn>("AP_SetPwd")(good.text, nullptr), 0);
    EXPECT_EQ(Entry<AP_ChangePwdFn>("AP_ChangePwd")(good.text, nullptr), 0);
    // Custom data moves in exactly 512 bytes: 511 and 1024 are refused, like a null buffer.
    EXPECT_EQ(Entry<ReadCustomDataFn>("AP_ReadCustomData_New")(good.text, buffer, 511), 0);
    EXPECT_EQ(Entry<ReadCustomDataFn>("AP_ReadCustomData_New")(good.text, nullptr, 512), 0);
    EXPECT_EQ(Entry<WriteCustomDataFn>("AP_WriteCustomData_New")(good.text, buffer, 1024), 0);
    EXPECT_EQ(Entry<SendFingerprintFn>("AP_SendFingerprint")(good.text, nullptr, 8), 0);
    EXPECT_EQ(Entry<ReceiveFingerprintFn>("AP_ReceiveFingerprint")(good.text, nullptr, 8), 0);
    // Function control with 2 is refused; the valid call passes 1.
    EXPECT_EQ(Entry<AP_FingerPrintFunctControlFn>("AP_FingerPrintFunctControl")(good.text, 2), 0);
    EXPECT_EQ(Entry<GetSDKVerFn>("GetSDKVer")(nullptr), 0);
    EXPECT_EQ(Entry<AP_GetProductInfoFn>("AP_GetProductInfo")(good.text, text, nullptr, text, text),
              0);

    // A drive that left the bus between two calls.
    Detach(1);
    // good still holds the symbol listed before the detach, so these calls name a drive that is
    // now off the bus.
    EXPECT_EQ(Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus")(good.text, 3, buffer), 0);
    EXPECT_EQ(Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(good.text), -1);
}

TEST_F(DriveEntries, UncalledEntriesAnswerSensibly) {
    Attach();
    Symbol s = SymbolOfSlot(0);
    char text[64] = {};
    // Index 0 gives the same symbol as the listing, and with one drive index 1 gives 0.
    EXPECT_EQ(Entry<JMGetUsbIdFn>("JMGetUsbId")(0, text), 1);
    EXPECT_STREQ(text, s.text);
    EXPECT_EQ(Entry<JMGetUsbIdFn>("JMGetUsbId")(1, text), 0);
    // The attach defaults show through: the label "ZEMO QX100", the size 500107862016 bytes and
    // the letter E.
    EXPECT_EQ(Entry<JMGetVolumeNameFn>("JMGetVolumeName")(s.text, text, 64), 1);
    EXPECT_STREQ(text, "ZEMO QX100");
    unsigned long long size = 0;
    EXPECT_EQ(Entry<AP_GetDiskSizeFn>("AP_GetDiskSize")(s.text, &size), 1);
    EXPECT_EQ(size, 500107862016ull);
    char version[16] = {};
    EXPECT_EQ(Entry<GetSDKVerFn>("GetSDKVer")(version), 1);
    EXPECT_NE(version[0], 0);
    EXPECT_EQ(Entry<GetDriveListFn>("GetDriveList")(text, 64), 1);
    EXPECT_STREQ(text, "E");
    EXPECT_NE(Entry<AP_CreateHandleFn>("AP_CreateHandle")(s.text), nullptr);
    // A handle is made only for a symbol; null gives a null handle.
    EXPECT_EQ(Entry<AP_CreateHandleFn>("AP_CreateHandle")(nullptr), nullptr);
}

} // namespace
} // namespace bridge_test
