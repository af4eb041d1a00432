#include "console/tarvelapp.h"

CtarvelApp theApp;

int main(int argc, char** argv) {
    return theApp.Run(argc, argv);
}
