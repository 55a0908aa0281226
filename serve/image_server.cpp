#include "serve/image_server.h"

// httplib.h includes <iostream> but never uses its streams. Kept out (by its guard), since its
// static initialiser would set up the streams and the locale at every start of the packer,
// whatever the command.
#define _GLIBCXX_IOSTREAM 1
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "image/reader.h"
#include "platform/file_error.h"
#include "platform/threads.h"

namespace serve {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::string_view end = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c =
            end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
        if (c != suffix[i])
            return false;
    }
    return true;
}

}  // namespace

std::string_view contentType(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
        {".htm", "text/html"},
        {".html", "text/html"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".json", "application/json"},
        {".txt", "text/plain"},
        {".gif", "image/gif"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".ico", "image/x-icon"},
        {".svg", "image/svg+xml"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
    }};
    for (const auto& [extension, type] : kTypes) {
        if (endsWithIgnoringCase(name, extension))
            return type;
    }
    return "application/octet-stream";
}

struct ImageServer::State {
    std::string path;
    Say out;
    Say err;
    httplib::Server server;

    // The image last read and what became of it; guarded by `mutex`, as requests come on
    // threads of their own.
    platform::Mutex mutex;
    image::ImageFile file;
    image::ParsedImage parsed;
    std::string unservable;  // why the file cannot be served now; empty when it can
    bool loaded = false;

    platform::Mutex runMutex;
    bool stopRequested = false;
    bool running = false;
    std::atomic<bool> ended{false};

    // Reads the file again; says so when what is served changes. Called with `mutex` held.
    void refresh()
    {
        std::string problem;
        std::optional<image::ImageFile> fresh;
        try {
            fresh = image::readImageFile(path);
        } catch (const platform::FileException& error) {
            problem = error.what();
        }
        if (fresh && loaded && fresh->size == file.size && fresh->bytes == file.bytes &&
            unservable.empty())
            return;
        const bool wasLoaded = loaded;
        if (fresh) {
            file = std::move(*fresh);
            parsed = image::parseImage(file);
            if (!parsed.valid())
                problem = path + ": " + parsed.problem;
        }
        if (problem.empty()) {
            if (wasLoaded)
                out(path + " changed: serving its " + std::to_string(parsed.image.entries.size()) +
                    " entries");
        } else if (problem != unservable) {
            err(problem);
        }
        unservable = problem;
        loaded = true;
    }

    void answer(const httplib::Request& request, httplib::Response& response)
    {
        response.set_header("Cache-Control", "no-store");
        if (request.method != "GET" && request.method != "HEAD") {
            response.status = 405;
            response.set_header("Allow", "GET, HEAD");
            response.set_content("405 Method Not Allowed\n", "text/plain");
            return;
        }
        std::unique_lock lock(mutex);
        refresh();
        if (!unservable.empty()) {
            response.status = 503;
            response.set_content(unservable + "\n", "text/plain");
            return;
        }
        // The path arrives with %XX decoded, so "%2F" shows as the folder it would name.
        const std::string_view name = std::string_view(request.path).substr(1);
        const image::ImageEntry* found = nullptr;
        for (const image::ImageEntry& entry : parsed.image.entries) {
            if (name.empty() ? entry.name == "index.htm" || entry.name == "index.html"
                             : entry.name == name) {
                if (!found || (name.empty() && entry.name == "index.htm"))
                    found = &entry;
            }
        }
        if (!found || name.find('/') != std::string_view::npos) {
            response.status = 404;
            response.set_content("404 Not Found\n", "text/plain");
            return;
        }
        const std::span<const std::uint8_t> bytes = parsed.image.contents(*found);
        response.status = 200;
        response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                             std::string(contentType(found->name)).c_str());
    }
};

ImageServer::ImageServer(std::string imagePath, Say out, Say err) : m(std::make_unique<State>())
{
    m->path = std::move(imagePath);
    m->out = std::move(out);
    m->err = std::move(err);
    {
        std::unique_lock lock(m->mutex);
        m->refresh();
    }
    // The library's own choice, SO_REUSEPORT (SO_REUSEADDR on Windows), lets a second server
    // take the same port and half of the requests. Only a port in TIME_WAIT may be taken
    // again; on Windows, where SO_REUSEADDR would let another program's socket in, the port
    // is held exclusively.
    m->server.set_socket_options([](socket_t socket) {
        int yes = 1;
#ifdef _WIN32
        setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&yes),
                   sizeof yes);
#else
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
    m->server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            m->answer(request, response);
            return httplib::Server::HandlerResponse::Handled;
        });
    m->server.set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) {
            // The target is what a client sent: shown escaped, it cannot move the terminal.
            m->out(request.method + " " + platform::escapeName(request.target) + " " +
                   std::to_string(response.status));
        });
}

ImageServer::~ImageServer() = default;

int ImageServer::bind(const std::string& address, int port)
{
    if (port == 0)
        return std::max(m->server.bind_to_any_port(address), 0);
    return m->server.bind_to_port(address, port) ? port : 0;
}

void ImageServer::run()
{
    {
        std::unique_lock lock(m->runMutex);
        if (m->stopRequested)
            return;
        m->running = true;
    }
    m->server.listen_after_bind();
    m->ended.store(true);
}

void ImageServer::stop()
{
    std::unique_lock lock(m->runMutex);
    m->stopRequested = true;
    if (!m->running)
        return;
    // run() has begun, but the server may not yet be listening: a stop before that is lost.
    while (!m->server.is_running() && !m->ended.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m->server.stop();
}

}  // namespace serve
