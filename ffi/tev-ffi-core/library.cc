// The shared library's own translation unit; the exported calls come from the
// binding layer linked into it.
