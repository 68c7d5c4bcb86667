// Compiles nothing: the target only builds the precompiled header its users share.
