<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>TfrmMain</name>
    <message>
        <source>Quillem藏文拼写检查系统(非专业版)</source>
        <translation>Quillem Tibetan Spelling Checker (Non-Professional Edition)</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>操作(&amp;M)</source>
        <translation>&amp;Operations</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>打开文件(&amp;O)...</source>
        <translation>&amp;Open File...</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>保存文件(&amp;S)</source>
        <translation>&amp;Save File</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>退出(&amp;Q)...</source>
        <translation>&amp;Quit...</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>复制(&amp;C)...</source>
        <translation>&amp;Copy...</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>前切(&amp;X)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>ToolButton6</source>
        <translation>ToolButton6</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>ToolButton10</source>
        <translation>ToolButton10</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>ToolButton8</source>
        <translation>ToolButton8</translation>
    </message>
    <message>
        <source>显示检测错误栏</source>
        <translation>Show Error Column</translation>
    </message>
    <message>
        <source>检测(&amp;C)...</source>
        <translation>&amp;Check...</translation>
    </message>
    <message>
        <source>取消(红色标记&amp;R)...</source>
        <translation>&amp;Remove Red Marks...</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>字体设置</source>
        <translation>Font Settings</translation>
    </message>
    <message>
        <source>关于Quillem藏文拼写检查系统(&amp;A)</source>
        <translation>&amp;About Quillem Tibetan Spelling Checker</translation>
    </message>
    <message>
        <source>使用说明</source>
        <translation>How to Use</translation>
    </message>
    <message>
        <source>ToolButton11</source>
        <translation>ToolButton11</translation>
    </message>
    <message>
        <source>个人词典(&amp;P)...</source>
        <translation>&amp;Personal dictionary...</translation>
    </message>
    <message>
        <source>只用音节模型</source>
        <translation>Syllable model only</translation>
    </message>
    <message>
        <source>语境检查</source>
        <translation>Check context</translation>
    </message>
    <message>
        <source>输入时检查</source>
        <translation>Check as you type</translation>
    </message>
</context>
<context>
    <name>quillem::Application</name>
    <message>
        <source>内存不足，无法建立音节检查器，程序将退出</source>
        <translation>Not enough memory to build the syllable checker; the program will close</translation>
    </message>
</context>
<context>
    <name>quillem::ErrorBox</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Quillem藏文拼写检查系统</source>
        <translation>Quillem Tibetan Spelling Checker</translation>
    </message>
</context>
<context>
    <name>quillem::ErrorList</name>
    <message>
        <source>错字共有：%1个字</source>
        <translation>Misspellings: %1</translation>
    </message>
    <message>
        <source>（已不在文本中）</source>
        <translation>(no longer marked in the text)</translation>
    </message>
    <message>
        <source>(无建议)</source>
        <translation>(no suggestions)</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>Replace all</translation>
    </message>
    <message>
        <source>全部忽略</source>
        <translation>Ignore all</translation>
    </message>
    <message>
        <source>添加到词典</source>
        <translation>Add to dictionary</translation>
    </message>
    <message>
        <source>错字共有：%1个字，疑似：%2处</source>
        <translation>Misspellings: %1, suspect: %2</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>quillem::PersonalDictionaryDialog</name>
    <message>
        <source>个人词典</source>
        <translation>Personal dictionary</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>这个文件不是 UTF-8 文本，程序不会改动它。</source>
        <translation>This file is not UTF-8 text: Quillem will not change it.</translation>
    </message>
</context>
<context>
    <name>quillem::TfrmMain</name>
    <message>
        <source>1、打开文件-&gt;选择文本文件(目前仅支持txt文件及UTF-8编码)；</source>
        <translation>1. Open File -&gt; choose a text file (only UTF-8 .txt files for now);</translation>
    </message>
    <message>
        <source>2、单击操作-&gt;字体设置-&gt;检测；</source>
        <translation>2. Click Operations -&gt; Font Settings -&gt; Check;</translation>
    </message>
    <message>
        <source>3、单击视图-&gt;检测错误栏；</source>
        <translation>3. Click View -&gt; Show Error Column;</translation>
    </message>
    <message>
        <source>4、双击错误栏内的错字，在文本中直接可以定位；</source>
        <translation>4. Double-click a misspelling in the error column to find it in the text;</translation>
    </message>
    <message>
        <source>5、错字修改后单击操作-&gt;取消红色标记；</source>
        <translation>5. Once the misspellings are corrected, click Operations -&gt; Remove Red Marks;</translation>
    </message>
    <message>
        <source>6、单击文件-&gt;保存/另存为</source>
        <translation>6. Click File -&gt; Save File / Save As</translation>
    </message>
    <message>
        <source>版本：1.0</source>
        <translation>Version: 1.0</translation>
    </message>
    <message>
        <source>制作：Quillem项目组</source>
        <translation>Made by: the Quillem project team</translation>
    </message>
    <message>
        <source>作者：Quillem拼写检查小组</source>
        <translation>Authors: the Quillem spelling-check group</translation>
    </message>
    <message>
        <source>检测时间:</source>
        <translation>Check time:</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>加载-&gt;转换为HTML-&gt;显示-&gt;检测-&gt;保存</source>
        <translation>Load-&gt;To HTML-&gt;Show-&gt;Check-&gt;Save</translation>
    </message>
    <message>
        <source>错字共有：</source>
        <translation>Misspellings:</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>(所有的文本文件 *.txt) (*.txt)</source>
        <translation>(All text files *.txt) (*.txt)</translation>
    </message>
    <message>
        <source>(所有的文本文件 *.docx) (*.docx)</source>
        <translation>(All text files *.docx) (*.docx)</translation>
    </message>
    <message>
        <source>(所有的文本文件 *.doc) (*.doc)</source>
        <translation>(All text files *.doc) (*.doc)</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>所有文本文件 *.txt (*.txt)</source>
        <translation>All text files *.txt (*.txt)</translation>
    </message>
    <message>
        <source>所有文本文件*.docx (*.docx)</source>
        <translation>All text files *.docx (*.docx)</translation>
    </message>
    <message>
        <source>所有文本文件*.doc (*.doc)</source>
        <translation>All text files *.doc (*.doc)</translation>
    </message>
    <message>
        <source>正在加载页面，请稍候…</source>
        <translation>Loading the page, please wait…</translation>
    </message>
    <message>
        <source>文本已修改，是否保存？</source>
        <translation>The text has been changed. Save it?</translation>
    </message>
    <message>
        <source>检测时间:%1 秒 %2 毫秒</source>
        <translation>Check time: %1 s %2 ms</translation>
    </message>
    <message>
        <source>创建 HTML 和计算以及显示时间:%1 秒 %2 毫秒</source>
        <translation>HTML, check and display time: %1 s %2 ms</translation>
    </message>
    <message>
        <source>提示信息</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>保存成功!</source>
        <translation>Saved successfully!</translation>
    </message>
    <message>
        <source>%1 已存在。
要替换它吗？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>个人词典“%1”是 UTF-16 文本，不是 UTF-8。为免损坏其中的内容，程序不会改动这个文件；现在添加的词只在本次运行中有效。</source>
        <translation>The personal dictionary “%1” is UTF-16 text, not UTF-8. So as not to damage what it holds, Quillem will not change this file; words you add now count for this run only.</translation>
    </message>
    <message>
        <source>个人词典“%1”中有不是 UTF-8 的内容。为免损坏其中的内容，程序不会改动这个文件；现在添加的词只在本次运行中有效。</source>
        <translation>The personal dictionary “%1” holds text that is not UTF-8. So as not to damage what it holds, Quillem will not change this file; words you add now count for this run only.</translation>
    </message>
    <message>
        <source>%1 在打开或上次保存之后已被其他窗口或程序修改。
要用这里的文本替换它吗？</source>
        <translation>%1 has been changed by another window or program since it was opened or last saved.
Do you want to replace it with the text here?</translation>
    </message>
    <message>
        <source>%1 在空字符（U+0000）之后还有文本，页面没有显示这部分，保存会删除它。
要用这里的文本替换它吗？</source>
        <translation>%1 goes on after a NUL character (U+0000); the page does not show that part, and saving removes it.
Do you want to replace it with the text here?</translation>
    </message>
</context>
<context>
    <name>quillem::WebEngineView</name>
    <message>
        <source>页面在 %1 毫秒内没有响应</source>
        <translation>The page did not answer within %1 ms</translation>
    </message>
    <message>
        <source>页面在 %1 毫秒内没有响应，未做任何更改</source>
        <translation>The page did not answer within %1 ms; nothing was changed</translation>
    </message>
</context>
</TS>
