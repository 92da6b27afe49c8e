// Owner of the test programs' precompiled header; it compiles nothing else.
