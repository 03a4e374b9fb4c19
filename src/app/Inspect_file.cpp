/*
 * Reads the whole file, swaps an input log for its readable form, and prints JSON to stdout;
 * messages go to stderr, so the output can be piped.
 */
#include "app/Inspect_file.h"

#include <cstdio>

#include "engine/core/Files.h"
#include "engine/core/Record.h"
#include "race/Race_input.h"

int Inspect_file(const std::string& path)
{
    std::string why;
    auto bytes = kv::Files::Read(path, &why);
    if (!bytes) {
        std::fprintf(stderr, "korvane: cannot read %s: %s\n", path.c_str(), why.c_str());
        // 2 means no bytes were read, 1 that they form no record.
        return 2;
    }
    try {
        // An input log prints as the record of its run-length columns, whatever its packing.
        if (auto log = Race_input::Readable_record(*bytes)) bytes = std::move(log);
        std::printf("%s\n", kv::RecordReader::ToJson(*bytes).c_str());
    } catch (const kv::RecordError& e) {
        std::fprintf(stderr, "korvane: %s is not a readable record: %s\n", path.c_str(), e.what());
        return 1;
    }
    return 0;
}
