#pragma once
// An HTTP server on 127.0.0.1 with an OS-assigned port, serving fixed pages by path.
#include <libsoup/soup.h>

#include <map>
#include <stdexcept>
#include <string>

namespace pelmora::test {

class LocalHttpServer {
public:
    struct Page {
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        std::string setCookie = {};  // a Set-Cookie header value, if any
        std::string disposition = {};  // a Content-Disposition header value, if any
        std::string redirectTo = {};  // answers 302 with this Location instead
        bool neverEnds = false;       // sends the body and keeps the response open: the load never finishes
        std::string cacheControl = {};  // a Cache-Control header value, if any
    };

    LocalHttpServer() : server_(soup_server_new(nullptr, nullptr)) {
        soup_server_add_handler(server_, nullptr, &LocalHttpServer::handle, this, nullptr);
        GError* err = nullptr;
        GInetAddress* lo = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GSocketAddress* addr = g_inet_socket_address_new(lo, 0);
        bool ok = soup_server_listen(server_, addr, SoupServerListenOptions(0), &err);
        g_object_unref(addr);
        g_object_unref(lo);
        if (!ok) throw std::runtime_error(err ? err->message : "listen failed");
        GSList* uris = soup_server_get_uris(server_);
        char* s = g_uri_to_string(static_cast<GUri*>(uris->data));
        base_ = s;  // "http://127.0.0.1:PORT/"
        g_free(s);
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        if (!base_.empty() && base_.back() == '/') base_.pop_back();
    }
    ~LocalHttpServer() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    void serve(const std::string& path, Page page) { pages_[path] = std::move(page); }
    std::string url(const std::string& path) const { return base_ + path; }
    // The same server under the name "localhost": another site to the browser's cookies.
    std::string otherHostUrl(const std::string& path) const {
        return "http://localhost" + base_.substr(base_.rfind(':')) + path;
    }
    // Requests received, by path.
    std::map<std::string, int> requests;
    // The Cookie header of the last request, by path (absent: none was sent).
    std::map<std::string, std::string> cookiesSent;
    // The Cache-Control header of the last request, by path (empty: none was sent).
    std::map<std::string, std::string> cacheControlSent;

private:
    static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        auto* s = static_cast<LocalHttpServer*>(self);
        ++s->requests[path];
        const char* cookie = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Cookie");
        if (cookie) s->cookiesSent[path] = cookie;
        else s->cookiesSent.erase(path);
        const char* cache =
            soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Cache-Control");
        s->cacheControlSent[path] = cache ? cache : "";
        auto it = s->pages_.find(path);
        if (it == s->pages_.end()) {
            soup_server_message_set_status(msg, 404, nullptr);
            return;
        }
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
        if (!it->second.setCookie.empty())
            soup_message_headers_append(headers, "Set-Cookie", it->second.setCookie.c_str());
        if (!it->second.disposition.empty())
            soup_message_headers_append(headers, "Content-Disposition", it->second.disposition.c_str());
        if (!it->second.cacheControl.empty())
            soup_message_headers_append(headers, "Cache-Control", it->second.cacheControl.c_str());
        if (!it->second.redirectTo.empty()) {
            soup_server_message_set_redirect(msg, 302, it->second.redirectTo.c_str());
            return;
        }
        soup_server_message_set_status(msg, 200, nullptr);
        if (it->second.neverEnds) {
            soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
            soup_message_headers_replace(headers, "Content-Type", it->second.contentType.c_str());
            soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY,
                                     it->second.body.data(), it->second.body.size());
            return;  // never completed
        }
        soup_server_message_set_response(msg, it->second.contentType.c_str(), SOUP_MEMORY_COPY,
                                         it->second.body.data(), it->second.body.size());
    }
    SoupServer* server_;
    std::string base_;
    std::map<std::string, Page> pages_;
};

}  // namespace pelmora::test
