// The update service's JSON answers, through CheckForUpdate with a stand-in transport that plays
// the service. The input gives the token answer and the version answer. Properties: the result
// is 0 or 1; the window's results are afterwards either those of the check before (with the
// digest emptied) or the complete set of this answer; the access token reaches the second
// address escaped, so that it can neither end the request line nor add parameters, and unchanged
// when it is an ordinary token; an answer field that is not text, null or true/false ends the
// check with 0.
#include "FuzzInput.h"
#include "update/HttpsClient.h"
#include "update/UpdateCheck.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kService = "https://update.example";
const std::string kVersionHead = kService + "/mi/base/resources/version/upgradeapp?accessToken=";
const std::string kVersionTail = "&timeStamp=20200226095201&clientType=B102&clientChannel=D101"
                                 "&clientVer=010000&deviceType=P0601";

class Service : public UpdateTransport {
public:
    std::string answers[2];
    std::vector<std::string> addresses;

    std::string Post(const std::string& url, const std::string&) override {
        addresses.push_back(url);
        return addresses.size() <= 2 ? answers[addresses.size() - 1] : std::string();
    }
};

const char* const kTokenFields[] = {"accessToken", "expiresIn"};
const char* const kVersionFields[] = {"versionOut", "download", "loop",
                                      "md5Str",     "remark",   "attention"};

struct Parsed {
    bool hasData = false; // parsed, an object, with an object "data"
    bool allText = true;  // every field read is text, null or true/false
    bool tooDeep = false; // the reader gave up on its nesting
    Json::Value root;
};

template <size_t N> Parsed Parse(const std::string& text, const char* const (&fields)[N]) {
    Parsed p;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &p.root, &errors))
            return p;
    } catch (const Json::Exception&) {
        p.tooDeep = true;
        return p;
    }
    if (!p.root.isObject() || !p.root["data"].isObject())
        return p;
    p.hasData = true;
    auto isText = [](const Json::Value& v) { return v.isNull() || v.isString() || v.isBool(); };
    p.allText = isText(p.root["stateCode"]) && isText(p.root["stateMsg"]);
    for (const char* field : fields)
        p.allText = p.allText && isText(p.root["data"][field]);
    return p;
}

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The query value decoded; false when it holds anything but unreserved characters and escapes.
bool DecodeQueryValue(const std::string& value, std::string* decoded) {
    for (size_t i = 0; i < value.size(); ++i) {
        if (IsUnreserved(value[i])) {
            *decoded += value[i];
            continue;
        }
        if (value[i] != '%' || i + 2 >= value.size() || HexDigit(value[i + 1]) < 0 ||
            HexDigit(value[i + 2]) < 0)
            return false;
        *decoded += char(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
        i += 2;
    }
    return true;
}

bool IsVersionText(const std::string& text) {
    int parts = 0, digits = 0;
    for (char c : text) {
        if (c == '.') {
            if (digits == 0)
                return false;
            ++parts;
            digits = 0;
        } else if (HexDigit(c) >= 0 && !(c >= 'A' && c <= 'F')) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 2 && digits > 0;
}

bool Same(const UpdateInfo& a, const UpdateInfo& b) {
    return a.downloadAddress == b.downloadAddress && a.packageDigest == b.packageDigest &&
           a.updateAvailable == b.updateAvailable && a.newVersionText == b.newVersionText;
}

UpdateConfig config;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceStandardOutput();
    config.serviceHost = "update.example";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);

    // The results of an earlier, successful check.
    UpdateResults results;
    Service earlier;
    earlier.answers[0] = R"({"stateCode":"200","stateMsg":"success","data":{"accessToken":"t"}})";
    earlier.answers[1] = R"({"stateCode":"200","stateMsg":"success","data":{"versionOut":)"
                         R"("020304","download":"https://old.example/Old.exe","md5Str":"d"}})";
    FUZZ_CHECK(CheckForUpdate(results, nullptr, config, earlier) == 1);
    UpdateInfo old = results.Snapshot();

    Service service;
    service.answers[0] = std::string(in.Piece());
    service.answers[1] = std::string(in.Rest());
    UpdateInfo mine;
    mine.updateAvailable = 77;
    const int res = CheckForUpdate(results, &mine, config, service);
    FUZZ_CHECK(res == 0 || res == 1);
    const UpdateInfo now = results.Snapshot();

    const Parsed token = Parse(service.answers[0], kTokenFields);
    FUZZ_CHECK(!service.addresses.empty() && service.addresses.size() <= 2);
    // An answer the reader refuses ends the check with 0, not the thread that runs it.
    if (!token.allText || token.tooDeep)
        FUZZ_CHECK(res == 0);
    if (service.addresses.size() == 2) {
        // The token's place in the second address.
        const std::string& address = service.addresses[1];
        FUZZ_CHECK(address.compare(0, kVersionHead.size(), kVersionHead) == 0);
        FUZZ_CHECK(address.size() >= kVersionHead.size() + kVersionTail.size());
        FUZZ_CHECK(address.compare(address.size() - kVersionTail.size(), kVersionTail.size(),
                                   kVersionTail) == 0);
        const std::string value = address.substr(
            kVersionHead.size(), address.size() - kVersionHead.size() - kVersionTail.size());
        std::string decoded;
        FUZZ_CHECK(DecodeQueryValue(value, &decoded));
        if (token.hasData && token.root["data"]["accessToken"].isString()) {
            const std::string sent = token.root["data"]["accessToken"].asString();
            FUZZ_CHECK(decoded == sent);
            bool ordinary = true;
            for (char c : sent)
                ordinary = ordinary && IsUnreserved(c);
            if (ordinary)
                FUZZ_CHECK(value == sent);
        }
        // The request can be made.
        char* host = nullptr;
        char* path = nullptr;
        int port = 0;
        FUZZ_CHECK(https_parser_url(address.c_str(), &host, &port, &path) == 0);
        std::free(host);
        std::free(path);

        const Parsed version = Parse(service.answers[1], kVersionFields);
        if (!version.allText || version.tooDeep)
            FUZZ_CHECK(res == 0);
        if (res == 1) {
            FUZZ_CHECK(version.hasData && version.root["stateMsg"].asString() == "success");
            FUZZ_CHECK(now.packageDigest == version.root["data"]["md5Str"].asString());
        }
    }

    if (res == 0) {
        old.packageDigest.clear();
        FUZZ_CHECK(Same(now, old));
        FUZZ_CHECK(mine.updateAvailable == 77);
        return 0;
    }
    FUZZ_CHECK(service.addresses.size() == 2);
    FUZZ_CHECK(Same(now, mine));
    FUZZ_CHECK(!now.downloadAddress.empty());
    FUZZ_CHECK(now.updateAvailable == 0 || now.updateAvailable == 1);
    FUZZ_CHECK(IsVersionText(now.newVersionText));
    return 0;
}
