// Where a polygon call keeps its work tables.
//
// Nothing of them outlives a call, so every call has its own: the ordinary
// polygon (a clipped plate of up to four vertices has at most 16) keeps
// them on the stack, and a larger one in a block it allocates for itself and
// frees before it returns.  Different threads therefore never share a
// table, and the stack stays small (a host thread may have little of it).
// Tables of the calling thread would spare the large polygon its
// allocation, but thread-local storage with a destructor brings a threads
// runtime into the Windows DLL, which imports calls that Windows XP lacks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace vv {

// The largest polygon whose tables live on the stack.
constexpr int32_t zb_stack_vertices = 16;

// A block of tables that belongs to one call; null inside when it could not
// be allocated.
template <class Tables>
class zb_call_tables {
public:
    zb_call_tables() : tables_(static_cast<Tables *>(std::malloc(sizeof(Tables)))) {}
    ~zb_call_tables() { std::free(tables_); }
    zb_call_tables(const zb_call_tables &) = delete;
    zb_call_tables &operator=(const zb_call_tables &) = delete;
    Tables *get() const { return tables_; }

private:
    Tables *tables_;
};

}  // namespace vv
