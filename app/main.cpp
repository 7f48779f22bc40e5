// Entry of the program q4.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::printf("q4: the rescue-services simulation\n");
    return 0;
}
