// halHQServer: the head-office posting server.
#include "app/program.h"

int main(int argc, char** argv) { return halhq::app::RunProgram(argc, argv); }
