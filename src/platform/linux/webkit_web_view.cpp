#include "platform/linux/webkit_web_view.h"

#include <webkit/webkit.h>

#include <cmath>

#include "core/completion.h"
#include "core/glib_error.h"

namespace pelmora {
namespace {

ScriptValue toScriptValue(JSCValue* v) {
    if (!v || jsc_value_is_undefined(v)) return std::nullopt;
    if (jsc_value_is_null(v)) return nlohmann::json(nullptr);
    char* text = jsc_value_to_json(v, 0);
    if (!text) return std::nullopt;  // functions, symbols: nothing JSON can hold
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

void scriptDone(GObject* source, GAsyncResult* res, gpointer data, bool async) {
    auto* done = static_cast<Completion<ScriptValue>*>(data);
    GError* err = nullptr;
    JSCValue* v = async ? webkit_web_view_call_async_javascript_function_finish(
                              WEBKIT_WEB_VIEW(source), res, &err)
                        : webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), res, &err);
    if (!v) {
        done->fail(std::make_exception_ptr(GLibError(err)));
    } else {
        done->resolve(toScriptValue(v));
        g_object_unref(v);
    }
    delete done;
}

const char* worldOrNull(const std::string& w) { return w.empty() ? nullptr : w.c_str(); }

}  // namespace

struct WebKitWebViewController::Handler {
    MessageHandler fn;
    gulong signalId = 0;
};

WebKitWebViewController::WebKitWebViewController(WebKitWebView* view)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))) {}

WebKitWebViewController::~WebKitWebViewController() {
    WebKitUserContentManager* m = webkit_web_view_get_user_content_manager(view_);
    for (auto& [name, h] : handlers_) g_signal_handler_disconnect(m, h->signalId);
    g_object_unref(view_);
}

Task<void> WebKitWebViewController::loadUrl(std::string url) {
    webkit_web_view_load_uri(view_, url.c_str());
    co_return;
}
Task<void> WebKitWebViewController::goBack() {
    webkit_web_view_go_back(view_);
    co_return;
}
Task<void> WebKitWebViewController::goForward() {
    webkit_web_view_go_forward(view_);
    co_return;
}
Task<void> WebKitWebViewController::reload() {
    webkit_web_view_reload(view_);
    co_return;
}
Task<bool> WebKitWebViewController::canGoBack() { co_return webkit_web_view_can_go_back(view_); }
Task<bool> WebKitWebViewController::canGoForward() { co_return webkit_web_view_can_go_forward(view_); }

std::optional<std::string> WebKitWebViewController::currentUrl() const {
    const char* u = webkit_web_view_get_uri(view_);
    if (!u) return std::nullopt;
    return std::string(u);
}

Task<ScriptValue> WebKitWebViewController::evaluateJavascript(std::string source, std::string world) {
    Completion<ScriptValue> done;
    webkit_web_view_evaluate_javascript(
        view_, source.c_str(), static_cast<gssize>(source.size()), worldOrNull(world), nullptr, nullptr,
        [](GObject* s, GAsyncResult* r, gpointer d) { scriptDone(s, r, d, false); },
        new Completion<ScriptValue>(done));
    co_return co_await done;
}

Task<ScriptValue> WebKitWebViewController::callAsyncJavaScript(std::string body, std::string world) {
    Completion<ScriptValue> done;
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), static_cast<gssize>(body.size()), nullptr, worldOrNull(world), nullptr,
        nullptr, [](GObject* s, GAsyncResult* r, gpointer d) { scriptDone(s, r, d, true); },
        new Completion<ScriptValue>(done));
    co_return co_await done;
}

void WebKitWebViewController::addScriptMessageHandler(std::string name, MessageHandler handler,
                                                      std::string world) {
    WebKitUserContentManager* m = webkit_web_view_get_user_content_manager(view_);
    if (auto it = handlers_.find(name); it != handlers_.end()) {
        g_signal_handler_disconnect(m, it->second->signalId);
        webkit_user_content_manager_unregister_script_message_handler(m, name.c_str(),
                                                                      nullptr);
        handlers_.erase(it);
    }
    if (!webkit_user_content_manager_register_script_message_handler(m, name.c_str(),
                                                                     worldOrNull(world)))
        throw std::runtime_error("cannot register message handler " + name);
    auto h = std::make_unique<Handler>();
    h->fn = std::move(handler);
    std::string detailed = "script-message-received::" + name;
    h->signalId = g_signal_connect(m, detailed.c_str(),
                                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* v, gpointer d) {
                                       auto* self = static_cast<Handler*>(d);
                                       std::vector<nlohmann::json> args;
                                       if (auto j = toScriptValue(v)) args.push_back(std::move(*j));
                                       self->fn(args);
                                   }),
                                   h.get());
    handlers_[name] = std::move(h);
}

WebKitCookieJar::WebKitCookieJar(WebKitNetworkSession* session)
    : session_(WEBKIT_NETWORK_SESSION(g_object_ref(session))) {}
WebKitCookieJar::~WebKitCookieJar() { g_object_unref(session_); }

Task<std::vector<Cookie>> WebKitCookieJar::getCookies(std::string url) {
    WebKitCookieManager* cm = webkit_network_session_get_cookie_manager(session_);
    struct Ctx {
        Completion<std::vector<Cookie>> done;
        WebKitCookieManager* cm;
    };
    Completion<std::vector<Cookie>> done;
    webkit_cookie_manager_get_cookies(
        cm, url.c_str(), nullptr,
        [](GObject*, GAsyncResult* r, gpointer d) {
            auto* c = static_cast<Ctx*>(d);
            GError* err = nullptr;
            GList* list = webkit_cookie_manager_get_cookies_finish(c->cm, r, &err);
            if (err) {
                c->done.fail(std::make_exception_ptr(GLibError(err)));
            } else {
                std::vector<Cookie> out;
                for (GList* l = list; l; l = l->next) {
                    auto* sc = static_cast<SoupCookie*>(l->data);
                    Cookie ck;
                    ck.name = soup_cookie_get_name(sc);
                    ck.value = soup_cookie_get_value(sc);
                    if (const char* dm = soup_cookie_get_domain(sc)) ck.domain = dm;
                    if (const char* p = soup_cookie_get_path(sc)) ck.path = p;
                    if (GDateTime* exp = soup_cookie_get_expires(sc))
                        ck.expiresDateMs = g_date_time_to_unix(exp) * 1000 +
                                           g_date_time_get_microsecond(exp) / 1000;
                    ck.isSecure = soup_cookie_get_secure(sc);
                    ck.isHttpOnly = soup_cookie_get_http_only(sc);
                    out.push_back(std::move(ck));
                }
                g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
                c->done.resolve(std::move(out));
            }
            delete c;
        },
        new Ctx{done, cm});
    co_return co_await done;
}

Task<void> WebKitCookieJar::setCookie(std::string url, Cookie cookie) {
    WebKitCookieManager* cm = webkit_network_session_get_cookie_manager(session_);
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    if (uri) g_uri_unref(uri);
    SoupCookie* sc = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(),
                                     cookie.domain ? cookie.domain->c_str() : host.c_str(),
                                     cookie.path ? cookie.path->c_str() : "/", -1);
    if (cookie.expiresDateMs) {
        GDateTime* exp = g_date_time_new_from_unix_utc(
            static_cast<gint64>(std::floor(static_cast<double>(*cookie.expiresDateMs) / 1000.0)));
        if (exp) {
            soup_cookie_set_expires(sc, exp);
            g_date_time_unref(exp);
        }
    }
    soup_cookie_set_secure(sc, cookie.isSecure);
    soup_cookie_set_http_only(sc, cookie.isHttpOnly);
    struct Ctx {
        Completion<void> done;
        WebKitCookieManager* cm;
    };
    Completion<void> done;
    webkit_cookie_manager_add_cookie(
        cm, sc, nullptr,
        [](GObject*, GAsyncResult* r, gpointer d) {
            auto* c = static_cast<Ctx*>(d);
            GError* err = nullptr;
            if (webkit_cookie_manager_add_cookie_finish(c->cm, r, &err)) c->done.resolve();
            else c->done.fail(std::make_exception_ptr(GLibError(err)));
            delete c;
        },
        new Ctx{done, cm});
    soup_cookie_free(sc);
    co_await done;
}

WebKitWebViewFactory::WebKitWebViewFactory(bool ephemeral)
    : session_(ephemeral ? webkit_network_session_new_ephemeral()
                         : WEBKIT_NETWORK_SESSION(g_object_ref(webkit_network_session_get_default()))) {}

WebKitWebViewFactory::~WebKitWebViewFactory() { g_object_unref(session_); }

WebKitWebView* WebKitWebViewFactory::makeView(WebViewCallbacks callbacks,
                                              std::shared_ptr<WebKitWebViewController>& out) {
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_, nullptr));
    out = std::make_shared<WebKitWebViewController>(view);
    if (callbacks.onLoadFinished) {
        auto* cb = new std::function<void(std::optional<std::string>)>(std::move(callbacks.onLoadFinished));
        g_signal_connect_data(
            view, "load-changed",
            G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent ev, gpointer d) {
                if (ev != WEBKIT_LOAD_FINISHED) return;
                auto* f = static_cast<std::function<void(std::optional<std::string>)>*>(d);
                const char* u = webkit_web_view_get_uri(v);
                (*f)(u ? std::optional<std::string>(u) : std::nullopt);
            }),
            cb, [](gpointer d, GClosure*) { delete static_cast<std::function<void(std::optional<std::string>)>*>(d); },
            GConnectFlags(0));
    }
    if (callbacks.onWebProcessTerminated) {
        using Fn = std::function<void(std::string)>;
        g_signal_connect_data(
            view, "web-process-terminated",
            G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason why, gpointer d) {
                const char* reason = why == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                                     : why == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded the memory limit"
                                                                                       : "was ended";
                (*static_cast<Fn*>(d))(reason);
            }),
            new Fn(std::move(callbacks.onWebProcessTerminated)),
            [](gpointer d, GClosure*) { delete static_cast<Fn*>(d); }, GConnectFlags(0));
    }
    return view;
}

_GtkWidget* WebKitWebViewFactory::create(const std::string& firstUrl, WebViewCallbacks callbacks) {
    std::shared_ptr<WebKitWebViewController> controller;
    auto onCreated = std::move(callbacks.onCreated);
    WebKitWebView* view = makeView(std::move(callbacks), controller);
    if (onCreated) onCreated(controller);
    if (!firstUrl.empty()) webkit_web_view_load_uri(view, firstUrl.c_str());
    return GTK_WIDGET(view);
}

void WebKitWebViewFactory::useProxy(const std::string& proxyUrl) {
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxyUrl.c_str(), nullptr);
    webkit_network_session_set_proxy_settings(session_, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

std::shared_ptr<CookieJar> WebKitWebViewFactory::cookieJar() {
    return std::make_shared<WebKitCookieJar>(session_);
}

std::shared_ptr<WebKitWebViewController> WebKitWebViewFactory::createController(WebViewCallbacks callbacks) {
    std::shared_ptr<WebKitWebViewController> controller;
    auto onCreated = std::move(callbacks.onCreated);
    WebKitWebView* view = makeView(std::move(callbacks), controller);
    g_object_ref_sink(view);  // the controller's reference now owns it
    g_object_unref(view);
    if (onCreated) onCreated(controller);
    return controller;
}

}  // namespace pelmora
