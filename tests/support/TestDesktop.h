// A desktop of a test's own, as GIO reads it: its applications, the defaults of mimeapps.list and
// the programs on PATH, in a temporary folder, so that the machine's own entries and terminals
// play no part. With applications, it holds
//
//   text/plain           -> "Test terminal editor": Terminal=true, Exec=<bin>/kv-editor %f
//   text/x-kavrel-editor -> "Test editor":          Exec=<bin>/kv-editor --new-window %f
//
// and without, none at all.
//
// kv-editor, and the stand-in terminal "xterm" on the PATH that UseTerminal sets, each write
// their arguments, one a line, to a file of their own, followed by a line that tells which of
// the standard descriptors are /dev/null and whether the descriptor that the environment variable
// KAVREL_TEST_FD names is open in them: "stdin=null stdout=null stderr=null kept=".
//
// GLib reads the user's folders once, on first use: make the TestDesktop before anything in the
// process (GTK included) asks for them, and keep it for the rest of the process.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"

namespace kvtest {

class TestDesktop {
public:
    explicit TestDesktop(bool applications = true) {
        WriteRecorder("bin/kv-editor", EditorOutput());
        WriteRecorder("terminal/xterm", TerminalOutput());
        m_folder.Folder("no-terminal");
        m_folder.Folder("system");
        m_folder.Folder("data/applications");
        m_folder.Folder("config");
        setenv("XDG_DATA_HOME", m_folder.Path("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_folder.Path("config").c_str(), 1);
        setenv("XDG_DATA_DIRS", m_folder.Path("system").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", m_folder.Path("system").c_str(), 1);
        if (!applications) return;
        const std::string editor = m_folder.Path("bin/kv-editor");
        m_folder.Write("data/applications/kavrel-test-terminal-editor.desktop",
                       "[Desktop Entry]\nType=Application\nName=Test terminal editor\n"
                       "MimeType=text/plain;\nTerminal=true\nExec=" + editor + " %f\n");
        m_folder.Write("data/applications/kavrel-test-editor.desktop",
                       "[Desktop Entry]\nType=Application\nName=Test editor\n"
                       "MimeType=text/x-kavrel-editor;\nExec=" + editor + " --new-window %f\n");
        m_folder.Write("config/mimeapps.list",
                       "[Default Applications]\n"
                       "text/plain=kavrel-test-terminal-editor.desktop\n"
                       "text/x-kavrel-editor=kavrel-test-editor.desktop\n");
    }

    // Where kv-editor and the stand-in terminal write what they were given.
    std::string EditorOutput() const { return m_folder.Path("editor.txt"); }
    std::string TerminalOutput() const { return m_folder.Path("terminal.txt"); }
    std::string Editor() const { return m_folder.Path("bin/kv-editor"); }

    // Sets PATH to a folder that holds the stand-in terminal only, or (with false) nothing at all;
    // the PATH of before comes back with RestorePath.
    void UseTerminal(bool terminal) {
        if (!m_pathKept) {
            const char* path = std::getenv("PATH");
            m_path = path ? path : "";
            m_pathKept = true;
        }
        setenv("PATH", m_folder.Path(terminal ? "terminal" : "no-terminal").c_str(), 1);
    }
    void RestorePath() {
        if (m_pathKept) setenv("PATH", m_path.c_str(), 1);
        m_pathKept = false;
    }

private:
    void WriteRecorder(const std::string& relative, const std::string& out) {
        m_folder.Write(relative,
                       "#!/bin/sh\n"
                       "i=; [ /proc/$$/fd/0 -ef /dev/null ] && i=null\n"
                       "o=; [ /proc/$$/fd/1 -ef /dev/null ] && o=null\n"
                       "e=; [ /proc/$$/fd/2 -ef /dev/null ] && e=null\n"
                       "k=; [ -n \"$KAVREL_TEST_FD\" ] && [ -e /proc/$$/fd/$KAVREL_TEST_FD ] && k=yes\n"
                       "printf '%s\\n' \"$@\" \"stdin=$i stdout=$o stderr=$e kept=$k\" > '" +
                           out + ".tmp'\n"
                           "/bin/mv '" + out + ".tmp' '" + out + "'\n");
        chmod(m_folder.Path(relative).c_str(), 0755);
    }

    TempFolder m_folder;
    std::string m_path;
    bool m_pathKept = false;
};

}  // namespace kvtest
