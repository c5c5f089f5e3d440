#pragma once
// The program's entry: one copy per desktop, the application object, the options window created
// hidden, and the event loop until Exit.
namespace brim {
int BrimvaleMain(int argc, char** argv);
}
