// The object the shared precompiled header of the libraries is built with.
