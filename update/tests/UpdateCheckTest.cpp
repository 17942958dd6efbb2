/*
 * Checks CheckForUpdate against a local HTTPS service. The check first posts for an access token,
 * then posts the version request carrying that token, and stores the answer in UpdateResults.
 * Fixed request texts pin the exact addresses and JSON bodies sent. Further tests cover escaping
 * of the token, the version judgement made by JudgeServiceVersion, how non-text JSON values are
 * read, what a failed check leaves behind, and how CurrentUpdateConfig takes the host, CA bundle
 * and time-outs from environment variables. Tests that set variables clear them on exit so later
 * tests see the defaults.
 */
#include "update/UpdateCheck.h"
#include "LocalService.h"
#include "platform/Environment.h"

namespace {

// The token request's query has accessToken=0; its other parameters match those of the version
// request.
const char* const kExpectedTokenTarget =
    "/mi/base/security/authorize/getaccesstoken?accessToken=0&timeStamp=20200226095201"
    "&clientType=B102&clientChannel=D101&clientVer=010000&deviceType=P0601";
const char* const kExpectedTokenBody =
    R"({"appCode":"3e9ab2c7d15f4e08a6b3c9d2e7f10a4b","appSecret":"9c2e5b7a1d4f8e3c6b0a2d5f7e9c1b3a",)"
    R"("grantType":"appCredential","appVersionOut":"010000"})";
// The spacing around colons differs from the token body. Both bodies are compared byte for byte,
// so any change in spacing also changes the lengths checked below.
const char* const kExpectedVersionBody =
    R"({"appCode":"3e9ab2c7d15f4e08a6b3c9d2e7f10a4b","appSecret" : )"
    R"("9c2e5b7a1d4f8e3c6b0a2d5f7e9c1b3a","grantType" : "appCredential","appVersionOut" : )"
    R"("010000", "appVersionIn" : "010000", "deviceType" : "P0601", "deviceNum" : "P060101", )"
    R"("firmCode" : "d4e7a1c9b3f5e2d8c6a0b4f7e1d3c5a9", "firmSecret" : )"
    R"("5f1b9d3e7c2a6f0d8b4e1c9a3f7d2b6e", "firmVersionIn" : "010000", "firmVersionOut" : )"
    R"("010000", "firmNum" : "F070008", "hardCode" : "e8c3a7f1d5b9e2c6a4f0d8b3e7c1a5f9", )"
    R"("hardSecret" : "1a7e3c9f2b6d8a0e5c4f7b2d9e1a6c3f", "hardVersionIn" : "010000", )"
    R"("hardVersionOut" : "010000", "language" : "EN"})";

using UpdateCheck = LocalServiceTest;

// Exactly two requests, in order: the token from the first answer goes unchanged into the second
// address, and the Content-Length header must equal the 584-byte body.
TEST_F(UpdateCheck, AsksForATokenThenForTheVersionWithIt) {
    Configure([](ServiceBehaviour& b) { b.accessToken = "tok-7f3a"; });
    UpdateResults results;
    ASSERT_EQ(CheckForUpdate(results, nullptr, config), 1);

    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, kExpectedTokenTarget);
    EXPECT_EQ(requests[0].body, kExpectedTokenBody);
    EXPECT_EQ(requests[0].body.size(), 146u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target,
              "/mi/base/resources/version/upgradeapp?accessToken=tok-7f3a&timeStamp="
              "20200226095201&clientType=B102&clientChannel=D101&clientVer=010000&deviceType="
              "P0601");
    EXPECT_EQ(requests[1].body, kExpectedVersionBody);
    EXPECT_EQ(requests[1].body.size(), 584u);
    EXPECT_NE(requests[1].header.find("Content-Length: 584\r\n"), std::string::npos);
}

TEST_F(UpdateCheck, TheTokenIsEscapedInTheSecondAddress) {
    // Blanks, a line break and query syntax must neither split the request nor add parameters.
    Configure([](ServiceBehaviour& b) {
        // Space becomes %20, CR LF becomes %0d%0a, and ':', '&' and '=' become lowercase hex
        // escapes, while '~' stays as it is, so the whole token remains one query value.
        b.tokenBody = R"({"stateCode":"0000","stateMsg":"success","data":)"
                      R"({"accessToken":"t k\r\nX-Evil: 1&deviceType=Z~","expiresIn":"7200"}})";
    });
    UpdateResults results;
    ASSERT_EQ(CheckForUpdate(results, nullptr, config), 1);
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target,
              "/mi/base/resources/version/upgradeapp?accessToken=t%20k%0d%0aX-Evil%3a%201%26"
              "deviceType%3dZ~&timeStamp=20200226095201&clientType=B102&clientChannel=D101&"
              "clientVer=010000&deviceType=P0601");
    // The line break in the token never starts a new line in the request header.
    EXPECT_EQ(requests[1].header.find("\r\nX-Evil"), std::string::npos);
}

// Each case uses a fixed address and digest so the stored copy and the caller's copy can be
// compared. The expected flags put the boundary at "010201": equal or lower gives 0, and an empty
// versionOut gives 0 with the text 1.2.1.
TEST_F(UpdateCheck, StoresTheAnswerAndJudgesTheVersion) {
    struct Case {
        const char* versionOut;
        int updateAvailable;
        const char* text;
    } cases[] = {
        {"010201", 0, "1.2.1"}, {"010202", 1, "1.2.2"}, {"020000", 1, "2.0.0"},
        {"010200", 0, "1.2.0"}, {"0a0b0c", 1, "a.b.c"}, {"", 0, "1.2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionOut);
        Configure([&](ServiceBehaviour& b) {
            b.versionOut = c.versionOut;
            b.downloadAddress = "https://cdn.example.com/pkg/KelmoraFp_Setup.exe";
            b.md5 = "0123456789abcdef0123456789abcdef";
        });
        UpdateResults results;
        UpdateInfo mine;
        ASSERT_EQ(CheckForUpdate(results, &mine, config), 1);
        UpdateInfo kept = results.Snapshot();
        EXPECT_EQ(kept.updateAvailable, c.updateAvailable);
        EXPECT_EQ(kept.newVersionText, c.text);
        EXPECT_EQ(kept.downloadAddress, L"https://cdn.example.com/pkg/KelmoraFp_Setup.exe");
        EXPECT_EQ(kept.packageDigest, "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(mine.downloadAddress, kept.downloadAddress);
        EXPECT_EQ(mine.packageDigest, kept.packageDigest);
    }
}

// updateAvailable follows a bytewise comparison with "010201". "0102010" shares its first six
// bytes and is longer, so it sorts after, and "1" beats "0" at the first byte. The text is built
// only from six hex digits, each pair printed without a leading zero ("0a0b0c" gives a.b.c,
// "ffffff" gives ff.ff.ff). Any other length, or a pair that is not hex, gives 1.2.1.
TEST(VersionJudgement, ComparesTheSixDigitTextsBytewise) {
    struct Case {
        const char* versionOut;
        int updateAvailable;
        const char* text;
    } cases[] = {
        {"010201", 0, "1.2.1"},    {"0102010", 1, "1.2.1"}, // longer sorts after
        {"01", 0, "1.2.1"},        {"1", 1, "1.2.1"},       // "1" > "0": newer, yet unreadable
        {"ffffff", 1, "ff.ff.ff"}, {"0102zz", 1, "1.2.1"},  {"zz", 1, "1.2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.versionOut);
        VersionVerdict v = JudgeServiceVersion(c.versionOut);
        EXPECT_EQ(v.updateAvailable, c.updateAvailable);
        EXPECT_EQ(v.newVersionText, c.text);
    }
}

// The answer with one member of "data" sent as the given JSON instead of text.
std::function<void(ServiceBehaviour&)> NonText(const char* member, const char* json) {
    // Captures the two pointers by copy; the callers pass string literals, so the pointers outlive
    // the returned function.
    return [=](ServiceBehaviour& b) {
        b.nonStringMember = member;
        b.nonStringJson = json;
    };
}

// null, true and false in these members do not fail the check. A boolean in md5Str is kept as its
// literal word, so the stored digest reads "false".
TEST_F(UpdateCheck, NullAndBooleanValuesAreReadAsText) {
    struct Case {
        const char* member;
        const char* json;
    } cases[] = {
        {"loop", "true"}, {"remark", "null"}, {"attention", "false"}, {"expiresIn", "null"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        Configure(NonText(c.member, c.json));
        UpdateResults results;
        EXPECT_EQ(CheckForUpdate(results, nullptr, config), 1);
    }
    Configure(NonText("md5Str", "false"));
    UpdateResults results;
    ASSERT_EQ(CheckForUpdate(results, nullptr, config), 1);
    EXPECT_EQ(results.Snapshot().packageDigest, "false");
}

// The request count shows where the check stopped: 1 means it ended at the token answer, 2 at the
// version answer. Unlike null or a boolean, a number where text is expected fails the check. So do
// a status of 201 or 500, a capital-S "Success", data that is missing or not an object, and an
// empty download address.
TEST_F(UpdateCheck, AnyFaultInTheAnswersEndsTheCheckWithZero) {
    struct Case {
        const char* what;
        std::function<void(ServiceBehaviour&)> change;
        size_t requests; // how far the check got
    } cases[] = {
        {"token \"Success\"", [](ServiceBehaviour& b) { b.tokenStateMsg = "Success"; }, 1},
        {"token without data", [](ServiceBehaviour& b) { b.tokenData = DataMember::Missing; }, 1},
        {"token with null data", [](ServiceBehaviour& b) { b.tokenData = DataMember::Null; }, 1},
        {"token data not an object", [](ServiceBehaviour& b) { b.tokenData = DataMember::Text; },
         1},
        {"token status 201", [](ServiceBehaviour& b) { b.tokenStatus = 201; }, 1},
        {"token not JSON", [](ServiceBehaviour& b) { b.tokenBody = "<html>busy</html>"; }, 1},
        {"token is an array", [](ServiceBehaviour& b) { b.tokenBody = "[1,2]"; }, 1},
        {"token value an object", [](ServiceBehaviour& b) { b.nonStringMember = "accessToken"; },
         1},
        {"version \"fail\"", [](ServiceBehaviour& b) { b.versionStateMsg = "fail"; }, 2},
        {"version without data", [](ServiceBehaviour& b) { b.versionData = DataMember::Missing; },
         2},
        {"version status 500", [](ServiceBehaviour& b) { b.versionStatus = 500; }, 2},
        {"versionOut an object", [](ServiceBehaviour& b) { b.nonStringMember = "versionOut"; }, 2},
        {"md5Str an object", [](ServiceBehaviour& b) { b.nonStringMember = "md5Str"; }, 2},
        {"stateCode a number",
         [](ServiceBehaviour& b) {
             b.tokenBody = R"({"stateCode":200,"stateMsg":"success","data":)"
                           R"({"accessToken":"abc","expiresIn":"7200"}})";
         },
         1},
        {"expiresIn a number", NonText("expiresIn", "7200"), 1},
        {"loop a number", NonText("loop", "1"), 2},
        {"remark a real number", NonText("remark", "2.5"), 2},
        {"attention an array", NonText("attention", "[\"a\"]"), 2},
        {"empty download address", [](ServiceBehaviour& b) { b.downloadAddress = ""; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful check first: a failed one keeps its results but empties the digest.
        server->SetBehaviour(ServiceBehaviour{});
        // versionOut 020100 gives a known earlier answer, updateAvailable 1 with text 2.1.0, which
        // must still be there after the failure.
        Configure([](ServiceBehaviour& b) { b.versionOut = "020100"; });
        UpdateResults results;
        ASSERT_EQ(CheckForUpdate(results, nullptr, config), 1);
        const UpdateInfo before = results.Snapshot();
        ASSERT_FALSE(before.packageDigest.empty());

        Configure(c.change);
        // Cleared so the count covers only the failing check.
        server->ClearRequests();
        UpdateInfo mine;
        // 42 is a sentinel that a failed check must leave untouched.
        mine.updateAvailable = 42;
        EXPECT_EQ(CheckForUpdate(results, &mine, config), 0);
        EXPECT_EQ(server->Requests().size(), c.requests);
        UpdateInfo after = results.Snapshot();
        EXPECT_EQ(after.packageDigest, "");
        EXPECT_EQ(after.downloadAddress, before.downloadAddress);
        EXPECT_EQ(after.updateAvailable, 1);
        EXPECT_EQ(after.newVersionText, "2.1.0");
        EXPECT_EQ(mine.updateAvailable, 42) << "a failed check hands back nothing";
    }
}

// A fresh UpdateResults reports -1. A check that cannot reach the service keeps that value and the
// empty address.
TEST_F(UpdateCheck, NothingToAskBeforeTheFirstAnswer) {
    UpdateResults results;
    EXPECT_EQ(results.Snapshot().updateAvailable, -1);
    server->Stop();
    EXPECT_EQ(CheckForUpdate(results, nullptr, config), 0);
    EXPECT_EQ(results.Snapshot().updateAvailable, -1);
    EXPECT_EQ(results.Snapshot().downloadAddress, L"");
}

TEST(UpdateConfiguration, EnvironmentOverridesTheDefaults) {
    // Restore clears every variable by setting it to an empty value when the test ends, even after
    // a failed expectation, so later tests get the defaults.
    struct Restore {
        ~Restore() {
            for (const char* v : {kUpdateHostVariable, kUpdateCaBundleVariable,
                                  kUpdateConnectTimeoutVariable, kUpdateReadTimeoutVariable})
                platform::SetEnv(v, "");
        }
    } restore;
    UpdateConfig defaults = CurrentUpdateConfig();
    EXPECT_EQ(defaults.serviceHost, kDefaultUpdateHost);
    EXPECT_EQ(defaults.https.caBundle, "");
    EXPECT_GT(defaults.https.connectTimeoutMs, 0u);
    EXPECT_GT(defaults.https.readTimeoutMs, 0u);

    platform::SetEnv(kUpdateHostVariable, "127.0.0.1:8443");
    platform::SetEnv(kUpdateCaBundleVariable, "/tmp/ca.pem");
    platform::SetEnv(kUpdateConnectTimeoutVariable, "1500");
    platform::SetEnv(kUpdateReadTimeoutVariable, "250");
    UpdateConfig set = CurrentUpdateConfig();
    EXPECT_EQ(set.serviceHost, "127.0.0.1:8443");
    EXPECT_EQ(set.https.caBundle, "/tmp/ca.pem");
    EXPECT_EQ(set.https.connectTimeoutMs, 1500u);
    EXPECT_EQ(set.https.readTimeoutMs, 250u);

    // Zero, a negative number, a value with a unit and an eleven-digit number each leave the read
    // time-out at its default.
    for (const char* bad : {"0", "-5", "12s", "99999999999"}) {
        SCOPED_TRACE(bad);
        platform::SetEnv(kUpdateReadTimeoutVariable, bad);
        EXPECT_EQ(CurrentUpdateConfig().https.readTimeoutMs, defaults.https.readTimeoutMs);
    }
}

// Only the environment tells CheckForUpdate where the service is and which CA bundle to use. The
// call relies on its default arguments, and two requests show that the full check ran.
TEST_F(UpdateCheck, EnvironmentPointsTheCheckAtALocalService) {
    struct Restore {
        ~Restore() {
            platform::SetEnv(kUpdateHostVariable, "");
            platform::SetEnv(kUpdateCaBundleVariable, "");
        }
    } restore;
    platform::SetEnv(kUpdateHostVariable, server->Host());
    platform::SetEnv(kUpdateCaBundleVariable, TestCaFile());
    UpdateResults results;
    EXPECT_EQ(CheckForUpdate(results), 1);
    EXPECT_EQ(server->Requests().size(), 2u);
}

} // namespace
