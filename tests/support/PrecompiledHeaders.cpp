// The one source of the test programs' shared precompiled headers: compiling it makes the .gch
// that every test program then reads in place of parsing gtest and the standard library again.
