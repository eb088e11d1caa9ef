import type { KeyboardEvent, ReactNode } from 'react';

import { useLocale } from '../../../../../i18n';
import { Button, Input } from '../../../../../ui';
import type { KnowledgeNote } from '../../model/knowledgeNote';
import { KNOWLEDGE_ACTION_ATTRIBUTE } from '../editor/KnowledgeNoteEditor';
import { KnowledgeLocatorPicker } from './KnowledgeLocatorPicker';

const KEY = 'workspace.knowledge.';
const ACTION = { [KNOWLEDGE_ACTION_ATTRIBUTE]: '' };
const PICKER_SCOPE = { noteType: '' as const, favorites: false };

export interface KnowledgeNotePanelProps {
  note: KnowledgeNote | undefined;
  creating: boolean;
  compact: boolean;
  busy: boolean;
  saved: boolean;
  message: string | null;
  titleDraft: string | null;
  onTitleDraft: (title: string | null) => void;
  onTitleSave: () => void;
  onBack: () => void;
  onSave: () => void;
  onCancel: () => void;
  onFavourite: () => void;
  onDelete: () => void;
  onProperties: () => void;
  onRun: (() => void) | undefined;
  onAddLocator: (picked: { key: string; value: string; tag: boolean }) => void;
  workspace: string;
  agentName: string;
  editing: boolean;
  children: ReactNode;
}

export function KnowledgeNotePanel(props: KnowledgeNotePanelProps) {
  const { t } = useLocale('agents');
  const { note } = props;
  const onTitleKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    if (event.key === 'Enter') props.onTitleSave();
    if (event.key === 'Escape') props.onTitleDraft(null);
  };
  const runbook = note?.noteType === 'runbook';
  return (
    <section className="workspace-knowledge__detail">
      <header className="workspace-knowledge__detail-head">
        {props.compact && (
          <Button variant="ghost" size="sm" onClick={props.onBack} {...ACTION}>
            {t(`${KEY}back`)}
          </Button>
        )}
        {props.titleDraft !== null ? (
          <Input
            autoFocus
            aria-label={t(`${KEY}titleLabel`)}
            value={props.titleDraft}
            onChange={(event) => props.onTitleDraft(event.target.value)}
            onKeyDown={onTitleKey}
            onBlur={(event) => {
              const next = event.relatedTarget;
              // Leaving the field saves, unless focus moves to another of the view's actions.
              if (!(next instanceof Element && next.closest(`[${KNOWLEDGE_ACTION_ATTRIBUTE}]`))) props.onTitleSave();
            }}
          />
        ) : (
          <h3 className="workspace-knowledge__detail-title">
            {props.creating ? t(`${KEY}newNote`) : note?.title}
            {note?.canEdit && !props.creating && (
              <Button variant="ghost" size="sm" disabled={props.busy} onClick={() => props.onTitleDraft(note.title)} {...ACTION}>
                {t(`${KEY}editTitle`)}
              </Button>
            )}
          </h3>
        )}
        <div className="workspace-knowledge__detail-actions">
          {props.saved && <span className="workspace-knowledge__saved">{t(`${KEY}saved`)}</span>}
          {props.editing && (
            <>
              <Button size="sm" disabled={props.busy} onClick={props.onSave} {...ACTION}>
                {t(`${KEY}save`)}
              </Button>
              <Button variant="secondary" size="sm" disabled={props.busy} onClick={props.onCancel} {...ACTION}>
                {t(`${KEY}cancel`)}
              </Button>
            </>
          )}
          {note && !props.creating && (
            <>
              <Button variant="ghost" size="sm" disabled={props.busy} onClick={props.onFavourite} aria-pressed={note.isFavourited} {...ACTION}>
                {t(note.isFavourited ? `${KEY}unfavourite` : `${KEY}favourite`)}
              </Button>
              {note.canEdit && (
                <Button variant="ghost" size="sm" disabled={props.busy} onClick={props.onProperties} {...ACTION}>
                  {t(`${KEY}properties`)}
                </Button>
              )}
              {note.canDelete && (
                <Button variant="ghost" size="sm" disabled={props.busy} onClick={props.onDelete} {...ACTION}>
                  {t(`${KEY}delete`)}
                </Button>
              )}
              {runbook && !props.compact && (
                <Button size="sm" disabled={props.busy || !props.onRun} onClick={props.onRun} {...ACTION}>
                  {t(`${KEY}runInAgent`)}
                </Button>
              )}
            </>
          )}
        </div>
      </header>
      {note && !props.creating && (
        <div className="workspace-knowledge__locators">
          {note.tags.map((tag) => (
            <span key={`t:${tag}`} className="workspace-knowledge__chip">{tag}</span>
          ))}
          {Object.entries(note.tagKV).map(([key, value]) => (
            <span key={`l:${key}`} className="workspace-knowledge__chip">{`${key}: ${value}`}</span>
          ))}
          {note.canEdit && (
            <>
              <KnowledgeLocatorPicker
                kind="tag"
                workspace={props.workspace}
                scope={PICKER_SCOPE}
                refreshToken={0}
                onPick={(picked) => props.onAddLocator({ ...picked, tag: true })}
              />
              <KnowledgeLocatorPicker
                kind="locator"
                workspace={props.workspace}
                scope={PICKER_SCOPE}
                refreshToken={0}
                onPick={(picked) => props.onAddLocator({ ...picked, tag: false })}
              />
            </>
          )}
        </div>
      )}
      {props.message !== null && (
        <p className="workspace-knowledge__failure" role="alert">
          {props.message}
        </p>
      )}
      <div className="workspace-knowledge__detail-body">{props.children}</div>
      {runbook && props.compact && note && (
        <footer className="workspace-knowledge__detail-footer">
          <span>{props.agentName}</span>
          <Button size="sm" disabled={props.busy || !props.onRun} onClick={props.onRun} {...ACTION}>
            {t(`${KEY}runInAgent`)}
          </Button>
        </footer>
      )}
    </section>
  );
}
