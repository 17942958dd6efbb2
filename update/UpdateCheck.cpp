/*
 * Asks the update service for an access token, then for the current version using that token, and
 * stores what the second answer names. ReadAnswer turns each JSON body into an Answer of text
 * fields, with AsText deciding which JSON types count as text. EscapeQueryValue places the token
 * in the second address, and JudgeServiceVersion turns the service's version into a verdict. Both
 * requests go through an UpdateTransport, which is HttpsTransport in the program. Results are
 * written under UpdateResults' mutex, and Snapshot reads them back under the same lock.
 */
#include "update/UpdateCheck.h"

#include "platform/CodePage.h"
#include "platform/Socket.h"
#include "update/HttpsClient.h"

#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

const char* const kTokenAddress =
    "/mi/base/security/authorize/getaccesstoken?accessToken=0&timeStamp=20200226095201&"
    "clientType=B102&clientChannel=D101&clientVer=010000&deviceType=P0601";
const char* const kTokenBody =
    "{\"appCode\":\"3e9ab2c7d15f4e08a6b3c9d2e7f10a4b\",\"appSecret\":"
    "\"9c2e5b7a1d4f8e3c6b0a2d5f7e9c1b3a\",\"grantType\":\"appCredential\",\"appVersionOut\":"
    "\"010000\"}";
const char* const kVersionAddressHead = "/mi/base/resources/version/upgradeapp?accessToken=";
const char* const kVersionAddressTail =
    "&timeStamp=20200226095201&clientType=B102&clientChannel=D101&clientVer=010000&deviceType="
    "P0601";
const char* const kVersionBody =
    "{\"appCode\":\"3e9ab2c7d15f4e08a6b3c9d2e7f10a4b\",\"appSecret\" : "
    "\"9c2e5b7a1d4f8e3c6b0a2d5f7e9c1b3a\",\"grantType\" : \"appCredential\",\"appVersionOut\" : "
    "\"010000\", \"appVersionIn\" : \"010000\", \"deviceType\" : \"P0601\", \"deviceNum\" : "
    "\"P060101\", \"firmCode\" : \"d4e7a1c9b3f5e2d8c6a0b4f7e1d3c5a9\", \"firmSecret\" : "
    "\"5f1b9d3e7c2a6f0d8b4e1c9a3f7d2b6e\", \"firmVersionIn\" : \"010000\", \"firmVersionOut\" : "
    "\"010000\", \"firmNum\" : \"F070008\", \"hardCode\" : \"e8c3a7f1d5b9e2c6a4f0d8b3e7c1a5f9\", "
    "\"hardSecret\" : \"1a64104708fce77b783e842f6a11760f\", \"hardVersionIn\" : \"010000\", "
    "\"hardVersionOut\" : \"010000\", \"language\" : \"EN\"}";

// The fields of one answer as text. All stay empty unless the answer parses, has a "data" member
// that is an object, and every field read is text, null or true/false.
struct Answer {
    std::string stateCode;
    std::string stateMsg;
    // Keyed by the member names the caller asked for, and each asked member is present; an absent
    // member is stored as empty text.
    std::map<std::string, std::string> data;
};

// The reader's text conversion as the service's answers are meant to be read: a number or a
// structure where text belongs is not an answer the check can trust.
std::optional<std::string> AsText(const Json::Value& value) {
    // A number is refused rather than printed, so "versionOut":10201 fails the whole answer
    // instead of being compared as text.
    switch (value.type()) {
    case Json::nullValue:
        return std::string();
    case Json::stringValue:
        return value.asString();
    case Json::booleanValue:
        return std::string(value.asBool() ? "true" : "false");
    default:
        return std::nullopt;
    }
}

Answer ReadAnswer(const std::string& text, const std::vector<const char*>& dataMembers) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // A parse error or a root that is not an object yields an Answer whose fields are all empty,
    // whose stateMsg callers then find is not "success".
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return {};
    // root is not const, so a missing "data" is added as a null member, which the check below then
    // refuses.
    const Json::Value& data = root["data"];
    if (!data.isObject())
        return {};
    Answer answer;
    auto stateCode = AsText(root["stateCode"]);
    auto stateMsg = AsText(root["stateMsg"]);
    // A missing stateCode or stateMsg reads as null and so as empty text; only a number, array or
    // object ends the read here.
    if (!stateCode || !stateMsg)
        return {};
    answer.stateCode = *stateCode;
    answer.stateMsg = *stateMsg;
    for (const char* member : dataMembers) {
        // data is const, so a missing member reads as null and becomes empty text rather than a
        // failure.
        auto value = AsText(data[member]);
        if (!value)
            return {};
        answer.data[member] = *value;
    }
    return answer;
}

// Escapes the access token for its place as a query value: a token with "&", a blank or a line
// break in it must neither add parameters nor split the request line. Ordinary tokens (letters,
// digits, "-._~") pass unchanged.
std::string EscapeQueryValue(const std::string& text) {
    std::string escaped;
    // Example: the token "a b&c" becomes "a%20b%26c".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            char escape[4];
            // escape holds "%", two lowercase hex digits and the terminating zero.
            std::snprintf(escape, sizeof escape, "%%%02x", c);
            escaped += escape;
        }
    }
    return escaped;
}

class HttpsTransport : public UpdateTransport {
public:
    explicit HttpsTransport(const HttpsOptions& options) : http_(options) {}
    std::string Post(const std::string& url, const std::string& body) override {
        return http_.Post(url, body);
    }

private:
    HttpInterface http_;
};

} // namespace

UpdateInfo UpdateResults::Snapshot() const {
    // Copies the whole info under the lock, so the window never sees one check's results half
    // written.
    std::lock_guard lock(mutex_);
    return info_;
}

VersionVerdict JudgeServiceVersion(const std::string& versionOut) {
    unsigned parts[3] = {0, 0, 0};
    // Dots become blanks so that the scan below reads "1.2.1" as three hex components 1, 2 and 1,
    // which are written back as "010201".
    std::string own = kProgramVersion;
    for (char& c : own)
        if (c == '.')
            c = ' ';
    std::sscanf(own.c_str(), "%2x %2x %2x", &parts[0], &parts[1], &parts[2]);
    char ownHex[16];
    std::snprintf(ownHex, sizeof ownHex, "%02x%02x%02x", parts[0], parts[1], parts[2]);

    VersionVerdict verdict;
    // A byte-wise comparison: "010202" is greater than "010201", so 1. It follows numeric order
    // for six-digit texts of the same form.
    verdict.updateAvailable = std::strcmp(versionOut.c_str(), ownHex) > 0 ? 1 : 0;
    // Components the scan cannot read keep the program's own values from above; "010202" gives 1,
    // 2, 2 and the display text "1.2.2".
    std::sscanf(versionOut.c_str(), "%02x%02x%02x", &parts[0], &parts[1], &parts[2]);
    char text[32];
    std::snprintf(text, sizeof text, "%x.%x.%x", parts[0], parts[1], parts[2]);
    verdict.newVersionText = text;
    return verdict;
}

int CheckForUpdate(UpdateResults& results, UpdateInfo* thisCheck, const UpdateConfig& config) {
    // The transport, with its HTTPS options, lives only for this one check.
    HttpsTransport http(config.https);
    return CheckForUpdate(results, thisCheck, config, http);
}

int CheckForUpdate(UpdateResults& results, UpdateInfo* thisCheck, const UpdateConfig& config,
                   UpdateTransport& http) {
    {
        std::lock_guard lock(results.mutex_);
        // Emptied before any request, so a check that fails anywhere below leaves no digest from
        // an earlier check for a download to compare with.
        results.info_.packageDigest.clear();
    }
    platform::StartSockets();
    const std::string service = "https://" + config.serviceHost;
    try {
        // If the token answer cannot be read, its stateMsg is empty and the check ends at the next
        // test.
        Answer token = ReadAnswer(http.Post(service + kTokenAddress, kTokenBody),
                                  {"accessToken", "expiresIn"});
        if (token.stateMsg != "success")
            return 0;
        // The token is escaped before it joins the address; an empty token, whether absent or
        // null, still sends the request.
        Answer version = ReadAnswer(
            http.Post(service + kVersionAddressHead + EscapeQueryValue(token.data["accessToken"]) +
                          kVersionAddressTail,
                      kVersionBody),
            {"versionOut", "download", "loop", "md5Str", "remark", "attention"});
        if (version.stateMsg != "success")
            return 0;

        UpdateInfo info;
        info.downloadAddress = platform::SystemCodePageToWide(version.data["download"]);
        // Returning here leaves the earlier address in results, while their digest has already
        // been emptied.
        if (info.downloadAddress.empty())
            return 0; // nothing to download from: the conversion failed or there was no text
        info.packageDigest = version.data["md5Str"];
        VersionVerdict verdict = JudgeServiceVersion(version.data["versionOut"]);
        info.updateAvailable = verdict.updateAvailable;
        info.newVersionText = verdict.newVersionText;
        {
            std::lock_guard lock(results.mutex_);
            // Stored only when both answers succeeded and the address converted to something.
            results.info_ = info;
        }
        if (thisCheck)
            *thisCheck = std::move(info);
        return 1;
    } catch (const std::exception&) {
        // Nothing of a malformed answer may end the worker that runs the check.
        return 0;
    }
}
