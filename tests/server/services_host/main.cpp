// The game services alone in a process, for the tests that kill and restart it:
// services_host --services-listen HOST:PORT --database FILE --config FILE
// Prints the bound port once it listens, then serves until killed.
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "server/services/Services_process.h"

int main(int argc, char** argv)
{
    services::Services_settings settings;
    settings.port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--services-listen" && services::Parse_listen_address(value, settings)) continue;
        if (flag == "--database") settings.database = value;
        else if (flag == "--config") settings.config = value;
        else {
            std::fprintf(stderr, "services_host: bad argument %s\n", flag.c_str());
            return 2;
        }
    }
    services::Services_process process;
    std::string error;
    if (!process.Start(settings, error)) {
        std::fprintf(stderr, "services_host: %s\n", error.c_str());
        return 1;
    }
    std::printf("%d\n", process.port());
    std::fflush(stdout);
    while (true) pause();
}
