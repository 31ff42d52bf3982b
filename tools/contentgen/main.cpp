// contentgen OUTDIR: writes every generated mesh, texture, sprite and sound of Lather, and manifest.json.
#include <chrono>
#include <iostream>

#include "contentgen/ContentGenerator.h"
#include "contentgen/ContentWriter.h"

// Exit codes tell a build script what went wrong: 2 for a wrong argument count, 1 when generation
// fails, 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: contentgen OUTDIR\n";
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    // The writer is declared first, so it outlives the generator built on it and its file counts
    // can still be read for the closing summary.
    lather::contentgen::ContentWriter writer(argv[1]);
    lather::contentgen::ContentGenerator generator(writer, std::cout);
    if (!generator.Run()) {
        std::cerr << "contentgen: " << generator.Error() << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "contentgen: " << writer.FilesWritten() << " files written, " << writer.FilesUnchanged()
              << " unchanged, in " << seconds << " s\n";
    return 0;
}
