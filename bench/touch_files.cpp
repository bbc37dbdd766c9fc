// vemox-bench-touch: creates COUNT empty files in FOLDER, one after another, each created exclusively
// (as the converter creates its observation files) and closed at once. The benchmark times it next to
// `wc -l` for an export with many recordings: what creating that many files costs in the same folder,
// which the converter cannot do without.
//
//   vemox-bench-touch COUNT FOLDER

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long long count = argc == 3 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 3 || *argv[1] == '\0' || *end != '\0') {
        std::fputs("usage: vemox-bench-touch COUNT FOLDER\n", stderr);
        return 2;
    }
    // Names about as long as the observation files' ("Zelvan-<project> <date> <recording>.txt").
    std::string path = std::string(argv[2]) + "/Empty file of the benchmark ";
    const std::size_t stem = path.size();
    for (unsigned long long i = 0; i < count; ++i) {
        path.resize(stem);
        path += std::to_string(i);
        path += ".txt";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::close(fd) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
