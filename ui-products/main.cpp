#include "ui-products/app_main.h"

int main(int argc, char** argv)
{
    return scrivoMain(argc, argv);
}
