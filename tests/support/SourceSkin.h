#pragma once
// The source tree's skin and program folders for tests that build skin XML, with the program's
// control classes registered with the control factory as start-up registers them.
namespace testsupport {

void UseSourceSkin();

}  // namespace testsupport
