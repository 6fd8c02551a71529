// The source of quillan_test_pch, which compiles the precompiled header the
// GoogleTest programs share (cmake/QuillanTesting.cmake); it has no code.
