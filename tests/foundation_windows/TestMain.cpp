#include "../support/TestProgram.h"

// The application object gives the window classes their profile (registry) and resources.
CTestProgramApp theTestApp("Foundation Windows Tests");

int main(int argc, char** argv)
{
    return theTestApp.RunTests(argc, argv, NULL);
}
