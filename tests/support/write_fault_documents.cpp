// Writes every faulty document of the tests into a folder, as seeds for the
// fuzzers: write-fault-documents FOLDER
#include "documents.h"
#include "test_support.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: write-fault-documents FOLDER\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path dir = tsupport::from_utf8(argv[1]);
        std::filesystem::create_directories(dir);
        for (const tsupport::FaultCase& c : tsupport::fault_cases())
            tsupport::write_file(dir / (c.name + ".json"), c.document);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write-fault-documents: %s\n", e.what());
        return 1;
    }
    return 0;
}
