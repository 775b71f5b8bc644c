#pragma once
// In-memory stand-ins for the platform, for tests without a display.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform_services.h"

namespace pelmora::test {

class FakeKeyValueStore : public KeyValueStore, public KeyValueStoreFactory,
                          public std::enable_shared_from_this<FakeKeyValueStore> {
public:
    std::map<std::string, std::string> entries;
    bool failOpen = false, failReads = false, failWrites = false;
    int opens = 0;
    std::vector<std::string> writeLog;  // keys, in write order

    Task<std::shared_ptr<KeyValueStore>> open() override {
        ++opens;
        if (failOpen) throw std::runtime_error("store cannot be opened");
        co_return shared_from_this();
    }
    Task<std::optional<std::string>> getString(std::string key) override {
        if (failReads) throw std::runtime_error("store cannot be read");
        auto it = entries.find(key);
        if (it == entries.end()) co_return std::nullopt;
        co_return it->second;
    }
    Task<void> setString(std::string key, std::string value) override {
        if (failWrites) throw std::runtime_error("store cannot be written");
        writeLog.push_back(key);
        entries[key] = std::move(value);
        co_return;
    }
    Task<std::vector<std::string>> keysWithPrefix(std::string prefix) override {
        if (failReads) throw std::runtime_error("store cannot be read");
        std::vector<std::string> keys;
        for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.starts_with(prefix); ++it)
            keys.push_back(it->first);
        co_return keys;
    }
    Task<void> remove(std::string key) override {
        if (failWrites) throw std::runtime_error("store cannot be written");
        entries.erase(key);
        co_return;
    }
};

class FakeSecretStore : public SecretStore {
public:
    std::map<std::string, std::string> secrets;
    bool unavailable = false;
    std::function<void()> whileReading;  // runs while a read is under way
    Task<std::optional<std::string>> read(std::string key) override {
        if (unavailable) throw SecretStoreUnavailable("secret store unavailable");
        if (whileReading) whileReading();
        auto it = secrets.find(key);
        if (it == secrets.end()) co_return std::nullopt;
        co_return it->second;
    }
    Task<void> write(std::string key, std::string secret) override {
        if (unavailable) throw SecretStoreUnavailable("secret store unavailable");
        secrets[key] = std::move(secret);
        co_return;
    }
    Task<void> remove(std::string key) override {
        if (unavailable) throw SecretStoreUnavailable("secret store unavailable");
        secrets.erase(key);
        co_return;
    }
};

class FakeFileDialog : public FileDialog {
public:
    std::optional<std::string> answer;
    std::vector<std::vector<FileTypeGroup>> calls;
    Task<std::optional<std::string>> openFile(std::vector<FileTypeGroup> groups) override {
        calls.push_back(groups);
        co_return answer;
    }
    std::vector<std::pair<std::string, std::string>> saveCalls;  // name, folder
    std::optional<std::string> saveAnswer;
    Task<std::optional<std::string>> saveFile(std::string name, std::string folder) override {
        saveCalls.emplace_back(std::move(name), std::move(folder));
        co_return saveAnswer;
    }
};

class FakeDownload : public Download {
public:
    explicit FakeDownload(std::string name) : name_(std::move(name)) {}
    std::string suggestedName() const override { return name_; }
    void saveTo(std::string path, DownloadEvents e) override {
        savedTo = std::move(path);
        events = std::move(e);
    }
    void cancel() override { cancelled = true; }

    std::optional<std::string> savedTo;
    DownloadEvents events;
    bool cancelled = false;

private:
    std::string name_;
};

class FakeProcessRunner : public ProcessRunner {
public:
    std::function<ProcessResult(const std::vector<std::string>&)> respond =
        [](const std::vector<std::string>&) { return ProcessResult{}; };
    std::vector<std::vector<std::string>> calls;
    std::vector<std::optional<std::chrono::milliseconds>> timeLimits;
    Task<ProcessResult> run(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit) override {
        calls.push_back(argv);
        timeLimits.push_back(timeLimit);
        co_return respond(argv);
    }
    std::vector<ProcessConfinement> confinements;  // of the confined runs, in order
    Task<ProcessResult> runConfined(std::vector<std::string> argv, std::optional<std::chrono::milliseconds> timeLimit,
                                    ProcessConfinement confinement) override {
        confinements.push_back(std::move(confinement));
        return run(std::move(argv), timeLimit);
    }
};

// Records every call by name ("load https://x", "reload", "setCookie name") in `log`.
class FakeWebViewController : public WebViewController {
public:
    std::vector<std::string> log;
    bool back = false, forward = false;
    std::optional<std::string> url;
    std::map<std::string, MessageHandler> handlers;
    std::map<std::string, std::string> handlerWorlds;
    // Script answers; by default nothing.
    std::function<ScriptValue(const std::string&)> onAsyncCall = [](const std::string&) { return ScriptValue{}; };
    std::function<ScriptValue(const std::string&)> onEvaluate = [](const std::string&) { return ScriptValue{}; };
    std::string failOn;  // a log prefix whose call throws

    Task<void> loadUrl(std::string u) override { record("load " + u); url = u; co_return; }
    Task<void> goBack() override { record("back"); co_return; }
    Task<void> goForward() override { record("forward"); co_return; }
    Task<void> reload() override { record("reload"); co_return; }
    Task<void> reloadBypassingCache() override { record("reload bypassing cache"); co_return; }
    void stopLoading() override { record("stop"); }
    Task<bool> canGoBack() override { record("canGoBack"); co_return back; }
    Task<bool> canGoForward() override { record("canGoForward"); co_return forward; }
    std::optional<std::string> currentUrl() const override { return url; }
    Task<ScriptValue> evaluateJavascript(std::string source, std::string world) override {
        record("evaluate" + (world.empty() ? "" : " [" + world + "]"));
        co_return onEvaluate(source);
    }
    Task<ScriptValue> callAsyncJavaScript(std::string body, std::string world) override {
        record("callAsync" + (world.empty() ? "" : " [" + world + "]"));
        co_return onAsyncCall(body);
    }
    void addScriptMessageHandler(std::string name, MessageHandler h, std::string world) override {
        record("handler " + name);
        handlers[name] = std::move(h);
        handlerWorlds[name] = world;
    }
    double zoom = 1.0;
    double zoomLevel() const override { return zoom; }
    void setZoomLevel(double level) override {
        record("zoom " + std::to_string(level));
        zoom = level;
    }
    void findText(std::string text) override { record("find " + text); }
    void findNext() override { record("find next"); }
    void findPrevious() override { record("find previous"); }
    void endFind() override { record("end find"); }
    void showPrintDialog() override { record("print dialog"); }

private:
    void record(const std::string& entry) {
        log.push_back(entry);
        if (!failOn.empty() && entry.rfind(failOn, 0) == 0) throw std::runtime_error("web view failed: " + entry);
    }
};

class FakeCookieJar : public CookieJar {
public:
    std::map<std::string, std::vector<Cookie>> cookiesByUrl;  // what getCookies answers
    std::vector<std::pair<std::string, Cookie>> setCookies;
    std::vector<std::string> log;
    bool fail = false;
    std::function<void()> whileReading;  // runs while getCookies is under way
    Task<std::vector<Cookie>> getCookies(std::string u) override {
        log.push_back("getCookies " + u);
        if (whileReading) whileReading();
        if (fail) throw std::runtime_error("cookie store failed");
        co_return cookiesByUrl[u];
    }
    Task<void> setCookie(std::string u, Cookie c) override {
        log.push_back("setCookie " + c.name);
        if (fail) throw std::runtime_error("cookie store failed");
        setCookies.emplace_back(u, c);
        co_return;
    }
    Task<void> removeAllCookies() override {
        log.push_back("removeAllCookies");
        if (fail) throw std::runtime_error("cookie store failed");
        cookiesByUrl.clear();
        co_return;
    }
};

}  // namespace pelmora::test
