// Plays a program started without waiting for it (the explorer, for the
// detached start): writes its arguments after the first, one per line, into
// the file the first names. Written to FILE.tmp and renamed, so a reader never
// sees half of it. Exit code 2 without a file name, 1 when it cannot write.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string target = argv[1];
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return 1;
    for (int i = 2; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
    if (std::fclose(file) != 0) return 1;
    std::remove(target.c_str());
    return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}
