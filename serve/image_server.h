#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A preview of an image as the device's web server shows it: HTTP/1.1 on a socket of its own,
// each entry at "/" and its name, nothing else.
namespace serve {

// The Content-Type an entry is served with, from the extension of its name (in any case):
// htm, html, css, js, json, txt, gif, png, jpg, jpeg, ico, svg, woff, woff2; anything else is
// "application/octet-stream".
std::string_view contentType(std::string_view name);

// Serves the image file at a path. Every request reads the file again (it is at most an
// image's worth), so an image made anew in its place is what the next request gets; an
// entry's bytes come from the image and from nothing else on the machine. "/" is index.htm,
// else index.html, when packed; every other path, one with a folder or a "%2F" among them,
// is 404. While the file cannot be read or is no valid image, requests get 503 and the reason.
class ImageServer {
public:
    // A line the server has to say (a request served, the image changed), without its "\n".
    using Say = std::function<void(std::string_view line)>;

    // `out` hears of requests and of a new image, `err` of an image that cannot be served.
    ImageServer(std::string imagePath, Say out, Say err);
    ~ImageServer();
    ImageServer(const ImageServer&) = delete;
    ImageServer& operator=(const ImageServer&) = delete;

    // Binds `address` at `port` (0: a free port the system picks). Returns the port, or 0 when
    // the address cannot be bound.
    int bind(const std::string& address, int port);
    // Answers requests until stop(). Call after a bind that succeeded.
    void run();
    // Ends run(), from any thread, also before run() has begun.
    void stop();

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace serve
