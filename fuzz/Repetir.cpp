// The fuzz target's entry without libFuzzer: feeds it every file of the folders given, in name order, so
// that the ordinary tests run the mended findings and the corpus in any build. A finding aborts, as in
// the fuzzer; a folder that is not there has nothing to run.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo);

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::vector<fs::path> ficheros;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const fs::directory_entry& entrada : fs::directory_iterator(argv[i], error))
            if (entrada.is_regular_file()) ficheros.push_back(entrada.path());
    }
    std::sort(ficheros.begin(), ficheros.end());
    for (const fs::path& fichero : ficheros) {
        std::ifstream entrada(fichero, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
        std::cout << fichero.string() << std::endl;
        (void)LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << ficheros.size() << " ficheros\n";
    return 0;
}
