// What reading an input may cost: memory, and what a file's header may claim.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// A quarter of the machine's memory, at most 8 GiB.
int64_t default_memory_budget();

// Caps the address space of the process at bytes (0: the default budget),
// so that a file claiming more than it holds ends in std::bad_alloc within
// moments instead of exhausting the machine.  Sanitized builds, which
// reserve vast address ranges up front, are left uncapped.
void limit_memory(int64_t bytes);

// Refuses (input_error) a mesh file whose header claims more vertices or
// faces than a file of its size can hold; formats without counts in a
// header (OBJ, say) pass.  Cheap: reads at most the first 64 KiB.
void check_header_claims(const std::string &path);

// Sends standard error to /dev/null for its lifetime: the importer writes
// lines of its own on some files, beside the one line the tool reports.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int saved_ = -1;
};

}  // namespace render
