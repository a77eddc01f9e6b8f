// SPDX-License-Identifier: MIT
#include "machine.h"
#include "floor_kernels.h"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace bench {
namespace {

// Puts together one line of text about the processor from /proc/cpuinfo and the cache folders of
// cpu0, then appends the floor loops' vector levels. A file that cannot be read gives an empty
// string or leaves a placeholder, so the line gets shorter or vaguer instead of failing.
std::string first_line(const std::string &path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Number of CPUs in a list such as "0-14" or "0,2,4-7".
int cpus_in(const std::string &list) {
    int n = 0;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ',')) {
        size_t dash = part.find('-');
        if (part.empty())
            continue;
        // stoi stops at the dash, so for 4-7 this is 7 - 4 + 1 = 4, and 0,2,4-7 adds up to 6. An
        // empty list gives 0.
        n += dash == std::string::npos ? 1 : std::stoi(part.substr(dash + 1)) - std::stoi(part) + 1;
    }
    return n;
}

}  // namespace

std::string machine_description() {
    // Model and cores per package from the first processor's block; the
    // threads are the processors online.
    std::string model = "unknown processor", cores = "?";
    std::ifstream cpuinfo("/proc/cpuinfo");
    // An empty line ends the first processor's block, so the later processors are not read.
    for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
        std::string value = line.substr(line.find(':') + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (line.rfind("model name", 0) == 0)
            model = value;
        else if (line.rfind("cpu cores", 0) == 0)
            cores = value;
    }
    std::ostringstream out;
    out << model << ", " << cores << " cores per package, "
        << std::thread::hardware_concurrency() << " threads";
    const std::string base = "/sys/devices/system/cpu/cpu0/cache/index";
    for (int i = 0; i < 8; ++i) {
        std::string dir = base + std::to_string(i) + "/";
        std::string level = first_line(dir + "level"), type = first_line(dir + "type");
        // The folders are numbered without gaps from 0, so the first one without a level ends the
        // list.
        if (level.empty())
            break;
        std::string name = "L" + level;
        if (type == "Data")
            name += "d";
        else if (type == "Instruction")
            name += "i";
        int shared = cpus_in(first_line(dir + "shared_cpu_list"));
        out << ", " << name << " " << first_line(dir + "size");
        // The count is of logical processors: two threads of one core already make its first-level
        // cache shared by 2.
        if (shared > 1)
            out << " shared by " << shared;
    }
    out << "; floor loops for";
    for (const FloorKernels *k : floor_kernel_sets())
        out << " " << k->isa;
    return out.str();
}

}  // namespace bench
