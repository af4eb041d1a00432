/*
 * Hands the arguments to theApp, which is constructed before main begins, and returns its result.
 */
#include "console/standardfds.h"
#include "console/tarvelapp.h"

CtarvelApp theApp;

int main(int argc, char** argv) {
    OpenClosedStandardDescriptors();
    return theApp.Run(argc, argv);
}
