// vmedia: the person at a virtual recorder. Runs one medium command on a medium folder:
//   vmedia <medium folder> open|close|lock|unlock|remove
//   vmedia <medium folder> insert <kind> [capacity in sectors]
//   vmedia <medium folder> swap <other medium folder>
//   vmedia <medium folder> record data|audio <file> [close]   (the file as the next session)
//   vmedia <medium folder> fault <name> [value]      (no value: the switch is removed)
// Exit code 0 on success, 1 when the command failed, 2 on wrong use.
#include <stdio.h>

#include <string>

#include "OvDevice.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: vmedia <medium folder> <command> [arguments]\n");
        return 2;
    }
    std::string command = argv[2];
    // The file of "record" may hold blanks: it goes on in quotes.
    bool record = command == "record";
    for (int i = 3; i < argc; ++i) {
        std::string word = argv[i];
        if (record && word.find(' ') != std::string::npos)
            word = "\"" + word + "\"";
        command += " " + word;
    }
    if (!OvdMediumCommand(argv[1], command.c_str())) {
        fprintf(stderr, "vmedia: \"%s\" failed on %s\n", command.c_str(), argv[1]);
        return 1;
    }
    return 0;
}
