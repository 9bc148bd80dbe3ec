int tarnwick_main(int argc, char **argv);

int main(int argc, char **argv) { return tarnwick_main(argc, argv); }
