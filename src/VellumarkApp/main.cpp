/*
 * Hands the command line to runVellumark, whose result becomes the exit status.
 */
#include "VellumarkApp/app/VellumarkApplication.h"

int main(int argc, char** argv)
{
    return vellumark::runVellumark(argc, argv);
}
