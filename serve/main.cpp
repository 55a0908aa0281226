// quorvane-serve: quorvane-pack serve, which quorvane-pack hands its arguments to. It speaks
// as quorvane-pack: the same reports, exit codes and hint to --help.

#include <array>
#include <charconv>
#include <cstdio>

#include "cli/command.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "platform/signals.h"
#include "platform/threads.h"
#include "serve/image_server.h"

namespace cli {

namespace {

constexpr std::array kServeOptions{
    Option{0, "port", "option --port needs a port number"},
    Option{0, "bind", "option --bind needs an address"},
};
constexpr std::size_t kPort = 0;
constexpr std::size_t kBind = 1;
constexpr int kDefaultPort = 8080;

int portNumber(const std::string& text)
{
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw UsageError("invalid port '" + text + "'");
    return port;
}

// The address as it stands in a URL: an IPv6 one in brackets.
std::string urlHost(const std::string& address)
{
    return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

int serve(std::span<const std::string_view> args)
{
    const Arguments arguments = parseArguments(args, kServeOptions);
    const std::string path = imageOperand(arguments);
    const int port = arguments.given(kPort) ? portNumber(*arguments.values[kPort]) : kDefaultPort;
    const std::string address = arguments.given(kBind) ? *arguments.values[kBind] : "127.0.0.1";
    {
        const LoadedImage loaded(path);
        if (!loaded.valid())
            return loaded.refuse();
    }

    // Requests are answered on threads of their own; their lines must not interleave.
    platform::Mutex outputMutex;
    // Each line flushed as it is written, for whoever watches the output.
    const auto say = [&](std::string_view line) {
        const std::unique_lock lock(outputMutex);
        print(line);
        print("\n");
        std::fflush(stdout);
    };
    serve::ImageServer server(path, say, [&](std::string_view line) {
        const std::unique_lock lock(outputMutex);
        report(line);
    });
    const int bound = server.bind(address, port);
    if (bound == 0) {
        report("cannot listen on " + urlHost(address) + ":" + std::to_string(port));
        return kExitFileError;
    }
    say("Serving " + path + " at http://" + urlHost(address) + ":" + std::to_string(bound) +
        "/ (Ctrl+C stops)");
    platform::runUntilInterrupted([&] { server.run(); }, [&] { server.stop(); });
    say("Stopped.");
    return kExitSuccess;
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv)
{
    return cli::runProgram(argc, argv, cli::serve);
}
