// The program: its entry lives in the application library (app/Principal).
#include "app/Principal.h"

int main(int argc, char **argv) { return zv::app::principal(argc, argv); }
