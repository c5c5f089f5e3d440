<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CommandOutcome</name>
    <message>
        <source>the running copy took the command but gave no outcome</source>
        <translation>実行中のインスタンスはコマンドを受け付けましたが、結果を返しませんでした</translation>
    </message>
    <message>
        <source>the running copy did not end</source>
        <translation>実行中のインスタンスが終了しませんでした</translation>
    </message>
    <message>
        <source>the running copy ended before it finished the command</source>
        <translation>実行中のインスタンスがコマンドの完了前に終了しました</translation>
    </message>
    <message>
        <source>the running copy does not answer</source>
        <translation>実行中のインスタンスが応答しません</translation>
    </message>
    <message>
        <source>no running copy could be reached</source>
        <translation>実行中のインスタンスに接続できませんでした</translation>
    </message>
    <message>
        <source>error %1</source>
        <translation>エラー %1</translation>
    </message>
    <message>
        <source>removed 1 item from the trash</source>
        <translation>ゴミ箱からアイテム 1 個を削除しました</translation>
    </message>
    <message numerus="yes">
        <source>removed %1 items from the trash</source>
        <translation>
            <numerusform>ゴミ箱からアイテム %1 個を削除しました</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file or folder</source>
        <translation>ファイルまたはフォルダー 1 個</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders</source>
        <translation>
            <numerusform>ファイルとフォルダー %1 個</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>、%1 を解放</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>emptied 1 recent-documents list</source>
        <translation>最近使った文書の一覧を 1 件消去しました</translation>
    </message>
    <message numerus="yes">
        <source>emptied %1 recent-documents lists</source>
        <translation>
            <numerusform>最近使った文書の一覧を %1 件消去しました</numerusform>
        </translation>
    </message>
    <message>
        <source> (1 entry cleared)</source>
        <translation>（1 項目を削除）</translation>
    </message>
    <message numerus="yes">
        <source> (%1 entries cleared)</source>
        <translation>
            <numerusform>（%1 項目を削除）</numerusform>
        </translation>
    </message>
    <message>
        <source>left the recent documents as they were</source>
        <translation>最近使った文書はそのままにしました</translation>
    </message>
    <message>
        <source>; </source>
        <extracomment>Between the trash&apos;s part and the recent documents&apos; part of the summary line.</extracomment>
        <translation>。</translation>
    </message>
    <message>
        <source>.</source>
        <extracomment>Ends the summary line.</extracomment>
        <translation>。</translation>
    </message>
    <message>
        <source>the trash was not emptied: the question was answered No</source>
        <translation>ゴミ箱は空になっていません: 質問に「いいえ」と回答されました</translation>
    </message>
    <message>
        <source>the empty was stopped before the end; the rest stays in the trash</source>
        <translation>空にする処理は完了前に停止しました。残りはゴミ箱に残っています</translation>
    </message>
    <message>
        <source>an empty was already under way; the trash was not emptied</source>
        <translation>すでに空にする処理が実行中でした。ゴミ箱は空になっていません</translation>
    </message>
    <message>
        <source>the program ended before it emptied the trash</source>
        <translation>ゴミ箱を空にする前にプログラムが終了しました</translation>
    </message>
    <message>
        <source>1 item could not be deleted</source>
        <translation>1 個のアイテムを削除できませんでした</translation>
    </message>
    <message numerus="yes">
        <source>%1 items could not be deleted</source>
        <translation>
            <numerusform>%1 個のアイテムを削除できませんでした</numerusform>
        </translation>
    </message>
    <message>
        <source>could not delete %1</source>
        <translation>削除できませんでした: %1</translation>
    </message>
    <message>
        <source>the recent documents were not cleared: the program was ending</source>
        <translation>最近使った文書は消去されていません: プログラムが終了中でした</translation>
    </message>
    <message numerus="yes">
        <source>%1 recent-documents lists could not be cleared</source>
        <translation>
            <numerusform>最近使った文書の一覧 %1 件を消去できませんでした</numerusform>
        </translation>
    </message>
    <message>
        <source>could not clear %1</source>
        <translation>消去できませんでした: %1</translation>
    </message>
</context>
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
    <message>
        <source>1 file or folder removed</source>
        <translation>ファイルまたはフォルダー 1 個を削除</translation>
    </message>
    <message numerus="yes">
        <source>%1 files and folders removed</source>
        <translation>
            <numerusform>ファイルとフォルダー %1 個を削除</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1 freed</source>
        <translation>、%1 を解放</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete the 1 item in the trash, a folder, with everything in it?</source>
        <translation>ゴミ箱内のアイテム 1 個 (フォルダー) を、中身もすべて含めて完全に削除しますか?</translation>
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
    <name>TTitleBar</name>
    <message>
        <source>Minimise</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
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
