/* Holds one line of plain text and declares nothing for C++ code to use. */
MZ (a stand-in for the IDE file of the sample machine)
