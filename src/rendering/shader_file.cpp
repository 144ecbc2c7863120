#include "rendering/shader_file.h"

#include <fstream>
#include <stdexcept>

std::vector<char> read_shader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        throw std::runtime_error("read_shader: open");
    }
    const std::streamoff length = file.tellg();
    if (length < 0) {
        throw std::runtime_error("read_shader: length");
    }
    std::vector<char> bytes(static_cast<size_t>(length));
    if (!file.seekg(0, std::ios::beg)) {
        throw std::runtime_error("read_shader: seek");
    }
    if (!file.read(bytes.data(), length)) {
        throw std::runtime_error("read_shader: read");
    }
    return bytes;
}
