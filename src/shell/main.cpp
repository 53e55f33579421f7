// main.cpp - the entry point of KWIMP.
int main() { return 0; }
