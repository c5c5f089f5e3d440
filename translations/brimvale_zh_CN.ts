<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>正在运行的实例接受了命令，但未返回结果</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>正在运行的实例未退出</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>正在运行的实例在完成命令前已退出</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>正在运行的实例没有响应</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>无法连接到正在运行的实例</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>错误 %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>已从回收站移除 1 个项目</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>已从回收站移除 %1 个项目</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>1 个文件或文件夹</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>%1 个文件和文件夹</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>，释放了 %1</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>已清空 1 个最近文档列表</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>已清空 %1 个最近文档列表</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation>（清除了 1 个条目）</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform>（清除了 %1 个条目）</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>最近文档保持不变</translation>
    </message>
    <message>
        <source>; </source>
        <extracomment>Between the trash&apos;s part and the recent documents&apos; part of the summary line.</extracomment>
        <translation>；</translation>
    </message>
    <message>
        <source>.</source>
        <extracomment>Ends the summary line.</extracomment>
        <translation>。</translation>
    </message>
    <message>
        <source>the trash was not emptied: the question was answered No</source>
        <translation>回收站未清空：对提问的回答为“否”</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>清空在完成前被停止；其余内容仍在回收站中</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>已有清空操作正在进行；回收站未清空</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>程序在清空回收站前已退出</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>有 1 个项目无法删除</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>有 %1 个项目无法删除</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>无法删除：%1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>最近文档未清除：程序正在退出</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>有 %1 个最近文档列表无法清空</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>无法清空：%1</translation>
    </message>
</context>
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>清空回收站</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>正在删除项目：已完成 %1 个</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>正在删除项目：%1/%2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>确定要永久删除回收站中的所有项目吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>确定要永久删除回收站中的这 1 个项目吗？</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>确定要永久删除回收站中的全部 %1 个项目吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>将在当前项目完成后停止…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>有 1 个项目无法删除。</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>有 %1 个项目无法删除。</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>部分文件无法删除。</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>错误 %1</translation>
    </message>
    <message>
        <source>1 file or folder removed</source>
        <translation>已移除 1 个文件或文件夹</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>已移除 %1 个文件和文件夹</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>，释放了 %1</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>确定要永久删除回收站中的这 1 个项目（一个文件夹）及其全部内容吗？</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>无效的变体操作</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>无效的变体类型转换</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>回收站已清空</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Brimvale</source>
        <translation>关于 Brimvale</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>版本：               2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>构建日期：        2004年6月14日</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>支持信息</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>网站：</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>电子邮件：</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>说明(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>两次清理之间的分钟数，1 到 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>增加</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>减少</translation>
    </message>
</context>
<context>
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>清空最近文档</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>清空回收站</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>不确认</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>不显示进度对话框</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>不播放声音</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>何时清空所选项目：</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>双击系统托盘图标</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>每隔</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>清空最近文档(&amp;D)</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>清空回收站(&amp;R)</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>全部清空(&amp;B)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>回收站已经是空的</translation>
    </message>
</context>
</TS>
