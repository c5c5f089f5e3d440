<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>EmptyTrash</name>
    <message>
        <source>Empty Trash</source>
        <translation>ゴミ箱を空にする</translation>
    </message>
    <message>
        <source>Deleting items: %1 done</source>
        <translation>アイテムを削除中: %1 個完了</translation>
    </message>
    <message>
        <source>Deleting items: %1 of %2</source>
        <translation>アイテムを削除中: %1/%2</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete all items in the trash?</source>
        <translation>ゴミ箱内のすべてのアイテムを完全に削除しますか?</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash?</source>
        <translation>ゴミ箱内のアイテム 1 個を完全に削除しますか?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to permanently delete all %1 items in the trash?</source>
        <translation>
            <numerusform>ゴミ箱内の %1 個のアイテムをすべて完全に削除しますか?</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Stopping after the current item...</source>
        <translation>現在のアイテムの処理後に停止します…</translation>
    </message>
    <message>
        <source>1 item could not be deleted.</source>
        <translation>1 個のアイテムを削除できませんでした。</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted.</source>
        <translation>
            <numerusform>%1 個のアイテムを削除できませんでした。</numerusform>
        </translation>
    </message>
    <message>
        <source>Some files could not be deleted.</source>
        <translation>一部のファイルを削除できませんでした。</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>エラー %1</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Invalid variant operation</source>
        <translation>無効なバリアント操作</translation>
    </message>
    <message>
        <source>Invalid variant type conversion</source>
        <translation>無効なバリアント型変換</translation>
    </message>
</context>
<context>
    <name>LinuxShell</name>
    <message>
        <source>Trash emptied</source>
        <translation>ゴミ箱を空にしました</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About Brimvale</source>
        <translation>Brimvale について</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Version:                2.0</source>
        <translation>バージョン:           2.0</translation>
    </message>
    <message>
        <source>Build Date:            June 14, 2004</source>
        <translation>ビルド日:               2004年6月14日</translation>
    </message>
    <message>
        <source>Support Information</source>
        <translation>サポート情報</translation>
    </message>
    <message>
        <source>Web site:</source>
        <translation>サイト:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>メール:</translation>
    </message>
    <message>
        <source>&amp;Read Me</source>
        <translation>説明書(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
</context>
<context>
    <name>TSpinEdit</name>
    <message>
        <source>Minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Minutes between cleans, 1 to 99</source>
        <translation>空にする間隔 (分)、1 ～ 99</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>増やす</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>減らす</translation>
    </message>
</context>
<context>
    <name>TfrmBrimvale</name>
    <message>
        <source>Empty Documents Menu</source>
        <translation>最近使った文書を消去</translation>
    </message>
    <message>
        <source>Empty Recycling Bin</source>
        <translation>ゴミ箱を空にする</translation>
    </message>
    <message>
        <source>No Confirmation</source>
        <translation>確認しない</translation>
    </message>
    <message>
        <source>No Progress Dialog</source>
        <translation>進捗ダイアログを表示しない</translation>
    </message>
    <message>
        <source>No Sound</source>
        <translation>音を鳴らさない</translation>
    </message>
    <message>
        <source>When to empty selected items::</source>
        <translation>選択した項目を空にするタイミング:</translation>
    </message>
    <message>
        <source>Double-click of system tray icon</source>
        <translation>トレイアイコンのダブルクリック</translation>
    </message>
    <message>
        <source>Every:</source>
        <translation>間隔:</translation>
    </message>
    <message>
        <source>minute(s)</source>
        <translation>分ごと</translation>
    </message>
    <message>
        <source>&amp;Okay</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>Empty Recent &amp;Docs</source>
        <translation>最近使った文書を消去(&amp;D)</translation>
    </message>
    <message>
        <source>Empty &amp;Recycling Bin</source>
        <translation>ゴミ箱を空にする(&amp;R)</translation>
    </message>
    <message>
        <source>Empty &amp;Both</source>
        <translation>両方とも空にする(&amp;B)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>Already Empty</source>
        <translation>ゴミ箱は既に空です</translation>
    </message>
</context>
</TS>
