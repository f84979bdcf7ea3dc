/*
 * Passes the command line to scrivoMain, whose result becomes the exit code.
 */
#include "ui-win32/app_main.h"

int main(int argc, char** argv)
{
    return scrivoMain(argc, argv);
}
