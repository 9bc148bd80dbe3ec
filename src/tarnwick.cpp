// STUB: replaced by the user interface.
int tarnwick_main(int, char **) { return 0; }
